#include <algorithm>
#include <ostream>

#include "regcat/regcat_commands.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

const std::string_view regcatUsage = R"(Usage: regcat build fixed|adjustable IN.csv OUT.DAT
       regcat dump [--kind fixed|adjustable] FILE.DAT
       regcat find --volts V --amps A --input VIN [--kind fixed|adjustable|all] [--data DIR]
       regcat --help

The regulator catalogue: FXDICREG.DAT holds the fixed-output regulators,
VARICREG.DAT the adjustable ones, both built from CSV sources.

  build  Checks every field of IN.csv and writes OUT.DAT. OUT.DAT is replaced
         whole or, on any fault, left as it was. The CSV starts with the header
         line of its kind; names are UTF-8 and must fit 7 (fixed) or 9
         (adjustable) code page 437 characters; they are filled with blanks.
  dump   Writes the records of FILE.DAT on standard output as CSV, in the form
         that build reads back to the same bytes. The kind comes from the file
         name unless --kind gives it. Bytes missing at the end of a short file
         are shown as zeros, as the program shows them, and a note says so.
  find   Lists the devices that give V volts at A amperes from an input of
         VIN volts, with the page of the program that shows each:
           fixed: an output of exactly V, a maximum current of at least A and
             VIN from the minimum to the maximum input voltage;
           adjustable: V within the output range, a maximum current of at least
             A, VIN at least 3 V beyond V and within the maximum input voltage.
         For a negative regulator give V and VIN negative. The data files are
         read from DIR, or else from the program's own data folder.

Exit status: 0 success, 1 bad data or a file that cannot be read or written,
2 bad usage. Messages go to standard error.
)";

int runRegcat(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const auto optionsEnd = std::find(words.begin(), words.end(), "--");
  if (std::find_if(words.begin(), optionsEnd, [](const std::string& w) { return w == "--help" || w == "-h"; }) !=
      optionsEnd) {
    out << regcatUsage;
    return exitSuccess;
  }
  try {
    if (words.empty()) failUsage("no command given");
    const std::string& command = words.front();
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "build") {
      buildCatalogue(rest, err);
    } else if (command == "dump") {
      dumpCatalogue(rest, out, err);
    } else if (command == "find") {
      findRegulators(rest, out, err);
    } else {
      failUsage("unknown command " + command);
    }
    out.flush();
    return exitSuccess;
  } catch (const ToolFailure& failure) {
    out.flush();
    err << "regcat: " << failure.message << '\n';
    if (failure.exitStatus == exitBadUsage) err << "Try 'regcat --help'.\n";
    return failure.exitStatus;
  }
}

}  // namespace trelkova
