// regcat dump [--kind KIND] FILE.DAT
#include <algorithm>
#include <ostream>

#include "regcat/catalogue_csv.hpp"
#include "regcat/catalogue_file.hpp"
#include "regcat/command_arguments.hpp"
#include "regcat/regcat_commands.hpp"
#include "regcat/replace_file.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

CatalogueKind kindToDump(const CommandArguments& arguments, const std::string& path) {
  if (const std::optional<std::string> typed = arguments.option("--kind")) {
    const std::optional<CatalogueKind> kind = kindFromName(*typed);
    if (!kind) failUsage("dump: unknown kind " + *typed + " (fixed or adjustable)");
    return *kind;
  }
  const std::optional<CatalogueKind> kind = kindFromFileName(path);
  if (!kind) failUsage("dump: cannot tell the kind of " + path + " from its name; give --kind fixed or adjustable");
  return *kind;
}

// What the CSV cannot show: bytes beyond the end of the file, records the
// program never shows or shows as zeros, zero bytes in names.
void noteWhatTheCsvHides(const CatalogueContent& content, const CatalogueLayout& layout, const std::string& path,
                         std::ostream& err) {
  const auto count = static_cast<int>(content.slots.size());
  if (count == 0) {
    err << "regcat: note: " << path << " is empty; the program shows every page as zeros\n";
    return;
  }
  if (content.missingRecordBytes > 0) {
    err << "regcat: note: " << path << " ends inside record " << count << " (" << content.fileSize
        << " bytes): the last " << content.missingRecordBytes << " of its " << layout.records.readLength
        << " bytes are missing, shown as zeros\n";
  }
  if (count < layout.records.pages) {
    err << "regcat: note: " << path << " holds " << count << (count == 1 ? " record" : " records")
        << "; the program shows pages " << count + 1 << " to " << layout.records.pages << " as zeros\n";
  } else if (count > layout.records.pages) {
    err << "regcat: note: " << path << " holds " << count << " records; the program shows only the first "
        << layout.records.pages << "\n";
  }
  const FieldLayout& name = layout.records.fields[0];
  for (int i = 0; i < count; ++i) {
    const RecordSlot& slot = content.slots[i];
    const bool cutRecord = i == count - 1 && content.missingRecordBytes > 0;
    if (!cutRecord && std::count(slot.begin() + name.offset, slot.begin() + name.offset + name.width, 0) > 0) {
      err << "regcat: note: record " << i + 1 << ": the name holds zero bytes, written as blanks\n";
    }
  }
}

}  // namespace

void dumpCatalogue(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const CommandArguments arguments = parseArguments("dump", words, {"--kind"});
  if (arguments.positionals.size() != 1) failUsage("dump needs one data file");
  const std::string& path = arguments.positionals[0];
  const CatalogueKind kind = kindToDump(arguments, path);
  const CatalogueContent content = splitIntoSlots(readWholeFile(path, maxCatalogueBytes), kind);
  out << formatCatalogueCsv(content.slots, kind);
  noteWhatTheCsvHides(content, catalogueLayout(kind), path, err);
}

}  // namespace trelkova
