// Every key string of real terminfo entries, and the forms terminals send
// that their entries lack, through the key decoder set up as the program sets
// it up: the entry's strings merged in, the cursor keys in application mode
// exactly when the entry's smkx sets it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/key_press_printing.hpp"
#include "support/pc_key_pairs.hpp"
#include "support/printable_bytes.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminfo_keys.hpp"

namespace trelkova {

namespace {

using Keys = std::vector<KeyPress>;

// What the test needs of one entry; read by loadEntry at the end of this file,
// next to the terminfo header, whose macros would clash with names here.
struct TerminfoEntry {
  std::string smkx;
  // Every string capability whose name begins with k, in the entry's order.
  std::vector<std::pair<std::string, std::string>> keyStrings;
  // The decoder's set-up from the entry over tigetstr, as the program makes it.
  KeyDecoderSetup setup;
};
std::optional<TerminfoEntry> loadEntry(const std::string& name);

KeyPress ext(int scan) { return {0, static_cast<std::uint8_t>(scan)}; }
KeyPress ch(int character, int scan = 0) {
  return {static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}

using testing::printable;

const char* const kEntries[] = {
    "xterm-256color",        "xterm",       "screen",       "screen-256color", "tmux-256color", "linux", "putty",
    "rxvt-unicode-256color", "st-256color", "vte-256color", "vt220",
};
// Set-ups that are not an entry: no description with the cursor keys left in
// normal mode, and the decoder with no set-up at all.
const std::string kNormalModeOnly = "(no entry, normal cursor keys)";
const std::string kNoSetup = "(no set-up)";

// ---- What each key capability names on the PC keyboard ----------------------

struct Expectation {
  bool notAKey = false;  // not a key string: not decoded
  Keys keys;
};

// The PC codes of F1-F12 plain, with Shift, Ctrl and Alt.
constexpr int kFPlain[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
constexpr int kFShift[] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
constexpr int kFCtrl[] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
constexpr int kFAlt[] = {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};

std::map<std::string, Expectation> commonExpectations() {
  std::map<std::string, Expectation> e;
  auto key = [&](const std::string& cap, KeyPress k) { e[cap] = {false, {k}}; };
  // Plain bytes and reports, no key sequences.
  for (const char* cap : {"kbs", "kspd", "kmous"}) e[cap] = {true, {}};

  // clang-format off
  struct Block { const char* plain; const char* stem; int code, ctrl, alt; };
  const Block block[] = {
      {"kcuu1", "UP", 72, 141, 152},  {"kcud1", "DN", 80, 145, 160},
      {"kcuf1", "RIT", 77, 116, 157}, {"kcub1", "LFT", 75, 115, 155},
      {"khome", "HOM", 71, 119, 151}, {"kend", "END", 79, 117, 159},
      {"kich1", "IC", 82, 146, 162},  {"kdch1", "DC", 83, 147, 163},
      {"kpp", "PRV", 73, 132, 153},   {"knp", "NXT", 81, 118, 161},
      {"kfnd", "FND", 71, 119, 151},  // Find: where terminals send Home
      {"kslt", "SLT", 79, 117, 159},  // Select: End
  };
  // clang-format on
  for (const auto& b : block) {
    key(b.plain, ext(b.code));
    const std::string k = std::string("k") + b.stem;
    key(k, ext(b.code));  // Shift with a cursor-block key is the key
    key(k + "3", ext(b.alt));
    key(k + "4", ext(b.alt));
    key(k + "5", ext(b.ctrl));
    key(k + "6", ext(b.ctrl));
    key(k + "7", ext(b.alt));
  }
  key("kind", ext(80));  // scroll forward: Shift-Down
  key("kri", ext(72));
  for (int n = 1; n <= 63; ++n) {
    const int i = (n - 1) % 12;
    const int* rows[] = {kFPlain, kFShift, kFCtrl, kFCtrl, kFAlt, kFAlt};
    key("kf" + std::to_string(n), ext(rows[(n - 1) / 12][i]));
  }
  key("kent", ch(13, 28));
  key("kcbt", ext(15));
  key("kcbt2", ext(15));
  key("kpADD", ch('+'));
  key("kpSUB", ch('-'));
  key("kpMUL", ch('*'));
  key("kpDIV", ch('/'));
  key("kpCMA", ch(','));
  // vt220 Help and Do are F15 and F16 of its numbering.
  key("khlp", ext(86));
  key("krdo", ext(87));
  return e;
}

// The keypad's digit keys and its middle key: in the application form ESC O x
// the character of x; otherwise the cursor key they are without Num Lock. The
// middle key is none then.
std::optional<Expectation> keypadExpectation(const std::string& cap, const std::string& bytes) {
  // clang-format off
  const std::map<std::string, int> withoutNumLock = {
      {"ka1", 71}, {"ka2", 72}, {"ka3", 73}, {"kb1", 75}, {"kb2", 0}, {"kb3", 77},
      {"kc1", 79}, {"kc2", 80}, {"kc3", 81}, {"kp7", 71}, {"kp8", 72}, {"kp9", 73},
      {"kp4", 75}, {"kp5", 0},  {"kp6", 77}, {"kp1", 79}, {"kp2", 80}, {"kp3", 81},
      {"kpZRO", 82}, {"kpDOT", 83}, {"kbeg", 0},
  };
  // clang-format on
  const auto it = withoutNumLock.find(cap);
  if (it == withoutNumLock.end()) return std::nullopt;
  const std::string applicationFinals = "pqrstuvwxyjklmnoMX";
  const std::string characters = "0123456789*+,-./\r=";
  if (bytes.size() == 3 && bytes.compare(0, 2, "\x1bO") == 0) {
    const auto at = applicationFinals.find(bytes[2]);
    if (at != std::string::npos) return Expectation{false, {characters[at] == '\r' ? ch(13, 28) : ch(characters[at])}};
  }
  if (it->second == 0) return Expectation{false, {}};
  return Expectation{false, {ext(it->second)}};
}

// Where one entry's strings mean keys of their own.
struct Override {
  const char* entry;
  const char* cap;
  Keys keys;
};
const Override kOverrides[] = {
    // PuTTY sends these for Ctrl-Down and Ctrl-Up while its cursor keys are in
    // application mode.
    {"putty", "kind", {ext(145)}},
    {"putty", "kri", {ext(141)}},
    // Num Lock in application mode has no PC code; its bytes are read as F1,
    // which does nothing.
    {"putty", "kpNUM", {ext(59)}},
    {"putty", "kf0", {ch('9')}},  // the keypad's 9
    // Editing functions the PC keyboard lacks: the modified keys that send them.
    {"rxvt-unicode-256color", "kel", {ext(117)}},  // Ctrl-End
    {"st-256color", "kel", {ext(79)}},             // Shift-End
    {"st-256color", "ked", {ext(117)}},            // Ctrl-End
    {"st-256color", "kclr", {ext(147)}},           // Ctrl-Del
    {"st-256color", "kdl1", {ext(83)}},            // Shift-Del
    {"st-256color", "kil1", {ext(146)}},           // Ctrl-Ins
    {"st-256color", "krmir", {ext(82)}},           // Shift-Ins
};

// ---- Forms terminals send that their entries lack -------------------------------

struct Row {
  std::string terminal;  // an entry of kEntries, kNormalModeOnly or kNoSetup
  std::string bytes;
  Keys keys;
};

// clang-format off
const Row kExtraRows[] = {
    // PuTTY with TERM=xterm (its default) or putty: application cursor keys,
    // where ESC [ A..D are its Ctrl-arrows.
    {"xterm", "\x1b[D", {ext(115)}}, {"xterm", "\x1b[C", {ext(116)}},
    {"xterm", "\x1b[A", {ext(141)}}, {"xterm", "\x1b[B", {ext(145)}},
    {"xterm", "\x1bOD", {ext(75)}},  {"xterm-256color", "\x1b[D", {ext(115)}},
    {"putty", "\x1b[D", {ext(115)}}, {"putty", "\x1b[C", {ext(116)}},
    {"putty", "\x1bOC", {ext(77)}},
    // PuTTY in normal cursor mode (no description, or one without smkx): ESC O
    // A..D are the Ctrl-arrows.
    {kNormalModeOnly, "\x1bOD", {ext(115)}}, {kNormalModeOnly, "\x1bOC", {ext(116)}},
    {kNormalModeOnly, "\x1bOA", {ext(141)}}, {kNormalModeOnly, "\x1bOB", {ext(145)}},
    {kNormalModeOnly, "\x1b[D", {ext(75)}},  {kNormalModeOnly, "\x1b[A", {ext(72)}},
    {"linux", "\x1bOD", {ext(115)}},         {"vt220", "\x1bOC", {ext(116)}},
    {"rxvt-unicode-256color", "\x1b[D", {ext(75)}},
    // No mode set and no description: both forms are the plain keys.
    {kNoSetup, "\x1bOD", {ext(75)}}, {kNoSetup, "\x1b[D", {ext(75)}},
    {kNoSetup, "\x1bOA", {ext(72)}}, {kNoSetup, "\x1b[B", {ext(80)}},
    // xterm's modified forms pass through screen and tmux.
    {"screen", "\x1b[1;5D", {ext(115)}}, {"screen", "\x1b[1;5C", {ext(116)}},
    {"tmux-256color", "\x1b[1;5H", {ext(119)}}, {"screen-256color", "\x1b[3;5~", {ext(147)}},
    // st with its keypad in normal mode.
    {"st-256color", "\x1b[4h", {ext(82)}}, {"st-256color", "\x1b[P", {ext(83)}},
    {kNoSetup, "\x1b[4h", {ext(82)}},      {kNoSetup, "\x1b[P", {ext(83)}},
    // rxvt's $ (Shift), ^ (Ctrl) and @ (Ctrl-Shift) endings.
    {"rxvt-unicode-256color", "\x1b[7^", {ext(119)}}, {"rxvt-unicode-256color", "\x1b[8^", {ext(117)}},
    {"rxvt-unicode-256color", "\x1b[3$", {ext(83)}},  {"rxvt-unicode-256color", "\x1b[2$", {ext(82)}},
    {"rxvt-unicode-256color", "\x1b[5^", {ext(132)}}, {"rxvt-unicode-256color", "\x1b[6^", {ext(118)}},
    {"rxvt-unicode-256color", "\x1b[3^", {ext(147)}}, {"rxvt-unicode-256color", "\x1b[2@", {ext(146)}},
    {"rxvt-unicode-256color", "\x1b[7$", {ext(71)}},  {"rxvt-unicode-256color", "\x1b[8@", {ext(117)}},
    {"rxvt-unicode-256color", "\x1b[11^", {ext(94)}}, {"rxvt-unicode-256color", "\x1b[24^", {ext(138)}},
    {"rxvt-unicode-256color", "\x1b[23$", {ext(135)}}, {"rxvt-unicode-256color", "\x1b[24@", {ext(138)}},
    {"rxvt-unicode-256color", "\x1bOa", {ext(141)}}, {"rxvt-unicode-256color", "\x1bOd", {ext(115)}},
    {"rxvt-unicode-256color", "\x1b[b", {ext(80)}},  {"rxvt-unicode-256color", "\x1b[c", {ext(77)}},
    {kNoSetup, "\x1b[7^", {ext(119)}}, {kNoSetup, "\x1b[3$", {ext(83)}}, {"xterm-256color", "\x1b[8^", {ext(117)}},
    // The numeric keypad in application mode, also where the entry does not say so.
    {"screen", "\x1bOM", {ch(13, 28)}}, {"screen", "\x1bOp", {ch('0')}}, {"screen", "\x1bOq", {ch('1')}},
    {"screen", "\x1bOy", {ch('9')}},    {"screen", "\x1bOk", {ch('+')}}, {"screen", "\x1bOm", {ch('-')}},
    {"screen", "\x1bOj", {ch('*')}},    {"screen", "\x1bOo", {ch('/')}}, {"screen", "\x1bOn", {ch('.')}},
    {"tmux-256color", "\x1bOM", {ch(13, 28)}}, {"tmux-256color", "\x1bOu", {ch('5')}},
    {"linux", "\x1bOM", {ch(13, 28)}},
    // F13-F20 of the vt220 numbering: Shift-F1..F8, also where the entry lacks them.
    {"xterm-256color", "\x1b[25~", {ext(84)}}, {"xterm-256color", "\x1b[26~", {ext(85)}},
    {"xterm-256color", "\x1b[28~", {ext(86)}}, {"xterm-256color", "\x1b[29~", {ext(87)}},
    {"xterm-256color", "\x1b[31~", {ext(88)}}, {"xterm-256color", "\x1b[32~", {ext(89)}},
    {"xterm-256color", "\x1b[33~", {ext(90)}}, {"xterm-256color", "\x1b[34~", {ext(91)}},
    {"screen", "\x1b[25~", {ext(84)}}, {"vte-256color", "\x1b[34~", {ext(91)}},
    {kNoSetup, "\x1b[28~", {ext(86)}}, {"xterm-256color", "\x1b[25;5~", {ext(94)}},
    // Numbers between them are no key.
    {"xterm-256color", "\x1b[27~", {}}, {"xterm-256color", "\x1b[30~", {}}, {"linux", "\x1b[35~", {}},
};
// clang-format on

// ---- The decoder as the program sets it up ------------------------------------------

class TerminalKeys : public ::testing::Test {
 protected:
  // A decoder for the terminal, or nullptr when its entry cannot be read (then
  // the test has already failed).
  const KeyDecoder* decoderFor(const std::string& terminal) {
    auto found = decoders_.find(terminal);
    if (found != decoders_.end()) return &found->second;
    if (terminal == kNoSetup) return &decoders_.emplace(terminal, KeyDecoder()).first->second;
    KeyDecoderSetup setup;
    if (terminal != kNormalModeOnly) {
      const TerminfoEntry* entry = entryFor(terminal);
      if (!entry) return nullptr;
      setup = entry->setup;
    }
    return &decoders_.emplace(terminal, KeyDecoder(setup)).first->second;
  }

  const TerminfoEntry* entryFor(const std::string& name) {
    auto found = entries_.find(name);
    if (found == entries_.end()) {
      auto entry = loadEntry(name);
      if (!entry) {
        ADD_FAILURE() << "no terminfo entry " << name << " (Debian: ncurses-term)";
        return nullptr;
      }
      found = entries_.emplace(name, std::move(*entry)).first;
    }
    return &found->second;
  }

  // The key string alone, then with the next key in the same read, then after
  // a key: always exactly the expected keys, and every one a PC key.
  static void expectDecoded(const KeyDecoder& setUp, const std::string& terminal, const std::string& what,
                            const std::string& bytes, const Keys& keys) {
    const std::pair<std::string, std::string> contexts[] = {{"", ""}, {"", "x"}, {"y", "x"}};
    for (const auto& [before, after] : contexts) {
      KeyDecoder decoder = setUp;
      Keys out;
      decoder.feed(before + bytes + after, 0, out);
      decoder.tick(1000, out);
      Keys expected;
      if (!before.empty()) expected.push_back(ch(before[0]));
      expected.insert(expected.end(), keys.begin(), keys.end());
      if (!after.empty()) expected.push_back(ch(after[0]));
      EXPECT_EQ(out, expected) << terminal << " " << what << " " << printable(before + bytes + after);
      for (const auto& k : out)
        EXPECT_TRUE(testing::pcKeyPairs().count({k.character, k.scan}))
            << terminal << " " << what << " gave a pair no PC key sends";
    }
  }

  std::map<std::string, TerminfoEntry> entries_;
  std::map<std::string, KeyDecoder> decoders_;
};

TEST_F(TerminalKeys, EveryKeyStringOfEachEntryIsItsPcKey) {
  const auto common = commonExpectations();
  for (const char* name : kEntries) {
    const KeyDecoder* decoder = decoderFor(name);
    if (!decoder) continue;
    const TerminfoEntry& entry = *entryFor(name);
    EXPECT_FALSE(entry.keyStrings.empty()) << name;
    for (const auto& [cap, bytes] : entry.keyStrings) {
      std::optional<Expectation> expected;
      for (const auto& o : kOverrides)
        if (o.entry == std::string(name) && o.cap == cap) expected = Expectation{false, o.keys};
      if (!expected) expected = keypadExpectation(cap, bytes);
      if (!expected) {
        const auto it = common.find(cap);
        if (it != common.end()) expected = it->second;
      }
      if (!expected) {
        ADD_FAILURE() << "no expectation for " << cap << "=" << printable(bytes) << " of " << name;
        continue;
      }
      if (expected->notAKey) continue;
      expectDecoded(*decoder, name, cap, bytes, expected->keys);
    }
  }
}

TEST_F(TerminalKeys, FormsTheEntriesLack) {
  for (const auto& row : kExtraRows) {
    const KeyDecoder* decoder = decoderFor(row.terminal);
    if (decoder) expectDecoded(*decoder, row.terminal, "", row.bytes, row.keys);
  }
}

// The program's set-up of the cursor keys follows the entries.
TEST_F(TerminalKeys, ApplicationCursorKeysWhereTheEntrySetsThem) {
  const std::map<std::string, bool> expected = {
      {"xterm", true},  {"putty", true},  {"screen", true}, {"st-256color", true}, {"rxvt-unicode-256color", false},
      {"linux", false}, {"vt220", false},
  };
  for (const auto& [name, application] : expected) {
    const TerminfoEntry* entry = entryFor(name);
    if (entry) {
      EXPECT_EQ(entry->setup.applicationCursorKeys, application) << name;
    }
  }
}

}  // namespace
}  // namespace trelkova

// ---- Reading an entry -------------------------------------------------------------
// The terminfo header last: it defines macros named after the capabilities
// (lines, columns, tab, ...).
#include <term.h>

namespace trelkova {
namespace {

std::optional<TerminfoEntry> loadEntry(const std::string& name) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  int status = 0;
  const bool found = setupterm(name.c_str(), fd, &status) == 0 && status == 1;
  ::close(fd);
  if (!found) return std::nullopt;

  TerminfoEntry entry;
  if (const char* s = tigetstr("smkx"); s != nullptr && s != reinterpret_cast<char*>(-1)) entry.smkx = s;
  // Standard string capabilities first, then the extended ones, whose names
  // follow those of the extended booleans and numbers.
  const TERMTYPE& type = cur_term->type;
  const int standard = type.num_Strings - type.ext_Strings;
  for (int i = 0; i < type.num_Strings; ++i) {
    const char* s = type.Strings[i];
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) continue;
    const std::string cap =
        i < standard ? strnames[i] : type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - standard)];
    if (cap.starts_with("k")) entry.keyStrings.emplace_back(cap, s);
  }
  entry.setup = terminfoKeySetup([](const char* cap) -> const char* { return tigetstr(cap); }, entry.smkx);
  del_curterm(cur_term);
  return entry;
}

}  // namespace
}  // namespace trelkova
