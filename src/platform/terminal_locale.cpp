#include "platform/terminal_locale.hpp"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace trelkova {

bool namesUtf8(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded.find("utf8") != std::string::npos;
}

GlyphSet glyphSetOfLocale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    utf8 = namesUtf8(nl_langinfo(CODESET));
  } else {
    // The locale named is not installed: its name still tells what the
    // terminal was set up for. The first of these that is set decides.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) {
        utf8 = namesUtf8(value);
        break;
      }
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8 ? GlyphSet::utf8 : GlyphSet::ascii;
}

}  // namespace trelkova
