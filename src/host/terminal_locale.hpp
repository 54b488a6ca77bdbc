#pragma once
// Whether the terminal takes UTF-8, judged by the locale the run was started in.
#include <string_view>

#include "terminal/terminal_geometry.hpp"

namespace trelkova {

// The codeset of the environment's LC_CTYPE locale: UTF-8 glyphs when it is
// UTF-8, ASCII stand-ins otherwise. The process's own locale is left as "C".
GlyphSet glyphSetOfLocale();

// Whether a codeset or locale name says UTF-8 ("UTF-8", "utf8", "en_GB.UTF-8").
bool namesUtf8(std::string_view name);

}  // namespace trelkova
