#include <algorithm>
#include <ostream>

#include "regcat/regcat_commands.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

#ifndef TRELKOVA_VERSION
#define TRELKOVA_VERSION "unknown"
#endif
const std::string_view regcatVersion = TRELKOVA_VERSION;

const std::string_view regcatUsage = R"(Usage: regcat build fixed|adjustable IN.csv OUT.DAT
       regcat dump [--kind fixed|adjustable] FILE.DAT
       regcat find --volts V --amps A --input VIN|LOW-HIGH [--peak V]
                   [--ambient T] [--kind fixed|adjustable|all] [--data DIR]
                   [--csv|--json|--wide] [--plot FILE.svg]
       regcat divider --volts V [--part NAME] [--series E12|E24|E96]
                   [--tolerance P%] [--min-load I] [--r1 OHMS] [--data DIR]
                   [--wide]
       regcat --help | --version

The regulator catalogue: fixed.csv and adjustable.csv list every part with
its datasheet figures; the rows with a page number are the program's pages,
which FXDICREG.DAT (fixed-output) and VARICREG.DAT (adjustable) hold.

  build    Checks IN.csv and writes the page rows, in page order, to OUT.DAT.
           Every field is checked (names of page rows must fit 7 or 9 code
           page 437 characters), and so is the whole: minimum not above
           maximum, currents above 0, the signs of negative parts, the
           recommended input range inside the absolute one, no name twice,
           pages 1 to N without gap or repeat. A regular OUT.DAT is replaced
           whole, keeping its mode and owner, or on any fault left as it was;
           a symbolic link is followed; a device or FIFO is written straight.
  dump     Writes the records of FILE.DAT on standard output as CSV of their
           page fields, which build reads back to the same bytes. The kind
           comes from the file name unless --kind gives it.
  find     Lists the parts that give V volts at A amperes from an input that
           may vary from LOW to HIGH (LOW first), at an ambient of T (default
           40 °C). Each part is checked for: dropout at the load (or its
           minimum input) at LOW, with 0.3 V to spare for ripple and dropout
           spread, else "marginal"; its input rating at HIGH, to ground, or
           for a floating adjustable part the whole input across it at
           start-up or with the output shorted; --peak V (a load dump)
           against the absolute maximum or the datasheet's transient rating
           (without --peak the output says transients were not checked);
           the current limit and fold-back; the junction: no heatsink, board
           copper, or a heatsink with θCS 0.5 °C/W, refused below θSA 2 °C/W
           (a large finned heatsink in free air). Best first: those with room
           before the marginal; no heatsink, board copper, a heatsink of θSA
           5 °C/W or more, a larger one; the smallest adequate part (rated
           above the load, the lowest rating, not TO-3); fixed before
           adjustable; up to 0.1 A the lower quiescent current. Above 5 W, or
           below 50 % efficiency, the switching-regulator advice comes first.
           --plot writes the junction temperature of the top four across the
           input range as SVG. Quantities take units and prefixes: 5V,
           800mA, 0.8A, 10.8-13.2, 40C. For a negative regulator give V and
           VIN negative (-15--12). The table fits 80 columns; --wide (or a
           wider terminal) gives one line per part. The catalogue is read
           from DIR (its CSV sources, or else its data files, which have no
           datasheet figures), or else from the installed catalogue.
  divider  The R1 and R2 of an adjustable part (default LM317) nearest to V
           from an E-series (default E24; tolerance E12 10 %, E24 5 %, E96
           1 % unless --tolerance gives it). R1 carries the part's minimum
           load (or --min-load): from half its largest value, or down to a
           tenth when no pair comes within 1 %; --r1 fixes it. At the
           reference itself the adjust pin goes to ground. Shown: each
           resistor's power and rating, the spread of the output (reference,
           maximum adjust-pin current, resistors), the input needed (output
           plus dropout) and allowed, warnings (R1 too large for the minimum
           load, an output beyond the part's rating) and the datasheet's
           capacitor and protection-diode notes. 80 columns unless --wide.

Exit status: 0 success; 1 bad data, a file that cannot be read or written, or
no part found (find, divider); 2 bad usage. Messages go to standard error.
)";

int runRegcat(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const auto optionsEnd = std::find(words.begin(), words.end(), "--");
  if (std::find_if(words.begin(), optionsEnd, [](const std::string& w) { return w == "--help" || w == "-h"; }) !=
      optionsEnd) {
    out << regcatUsage;
    return exitSuccess;
  }
  if (!words.empty() && words.front() == "--version") {
    out << "regcat (trelkova) " << regcatVersion << '\n';
    return exitSuccess;
  }
  try {
    if (words.empty()) failUsage("no command given");
    const std::string& command = words.front();
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    int status = exitSuccess;
    if (command == "build") {
      buildCatalogue(rest, err);
    } else if (command == "dump") {
      dumpCatalogue(rest, out, err);
    } else if (command == "find") {
      status = findRegulators(rest, out, err);
    } else if (command == "divider") {
      status = chooseDividerResistors(rest, out, err);
    } else {
      failUsage("unknown command " + cutForMessage(command));
    }
    out.flush();
    return status;
  } catch (const ToolFailure& failure) {
    out.flush();
    err << "regcat: " << failure.message << '\n';
    if (failure.exitStatus == exitBadUsage) err << "Try 'regcat --help'.\n";
    return failure.exitStatus;
  }
}

}  // namespace trelkova
