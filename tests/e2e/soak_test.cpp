// Long sessions of random keys: a hundred thousand keys through every screen
// of the program, once on a redirected standard input and once typed on a
// terminal. The run must keep going to its orderly end with selection 3,
// never stall, keep its peak memory flat from the first ten thousand keys to
// the last, leave the data files as they were and hand the terminal back.
//
// The redirected input is a pipe rather than a file: the keys go in a
// stretch at a time, so that memory is read while the program waits between
// stretches. Read after the last key, it would include the end of the run,
// whose first unwinding brings some 200 KiB of the executable's unwind
// tables into memory once.
//
// The keys come from a fixed seed (printed; TRELKOVA_SOAK_SEED picks another)
// and follow a model of the session, so that every key lands where the
// stream means it to: no key that ends the run is typed in a line entry, the
// function-key label line is off again before every Enter, and a selection
// is erased and typed afresh before its Enter, so that what is chosen does
// not depend on how the editor batched the keys before it.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

// A sanitized build keeps freed memory in quarantine and grows its shadow as
// it goes: its resident size says nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
#define TRELKOVA_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define TRELKOVA_SOAK_SANITIZED 1
#endif
#endif
#ifndef TRELKOVA_SOAK_SANITIZED
#define TRELKOVA_SOAK_SANITIZED 0
#endif

namespace trelkova::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kFixedSeed = 0x7E1C0A5A11D0CEEDULL;
constexpr std::size_t kSoakKeys = 100'000;
// Memory is read after the first stretch of this many keys and after the last.
constexpr std::size_t kMeasuredStretch = 10'000;
constexpr long kPeakToleranceKiB = 256;
// Keys typed on the terminal in one write, before waiting for the program to
// take them all; a lone Esc is never the last key of a write.
constexpr std::size_t kEysPerWrite = 128;
constexpr Timeout kStallLimit = 10'000ms;

std::uint64_t soakSeed() {
  if (const char* chosen = std::getenv("TRELKOVA_SOAK_SEED"); chosen != nullptr && *chosen != '\0') {
    return std::strtoull(chosen, nullptr, 0);
  }
  return kFixedSeed;
}

// ---------------------------------------------------------------------------
// The session as the key stream drives it

enum class Place : std::uint8_t { title, menu, notice, fixedPages, adjustablePages };

const char* placeName(Place place) {
  switch (place) {
    case Place::title:
      return "the title entry";
    case Place::menu:
      return "the menu entry";
    case Place::notice:
      return "the notice entry";
    case Place::fixedPages:
      return "the fixed regulator pages";
    case Place::adjustablePages:
      return "the adjustable regulator pages";
  }
  return "?";
}

bool isBrowser(Place place) { return place == Place::fixedPages || place == Place::adjustablePages; }

// How the program reads the bytes: a terminal decodes them into keys, a
// redirected standard input gives every byte as a character code.
enum class KeyPath : std::uint8_t { terminal, redirected };

struct SessionState {
  Place place = Place::title;
  std::uint8_t page = 1;
};

// A point where the program must have taken every key before it.
struct Checkpoint {
  std::size_t keyCount = 0;
  SessionState state;
  std::string marker;  // typed into a line entry; empty in a browser
};

struct KeyScript {
  std::vector<std::string> keys;     // each one key, as its bytes arrive
  std::vector<SessionState> after;   // where the session is once each key is taken
  std::vector<std::size_t> endByte;  // offset just past each key in the whole stream
  std::vector<Checkpoint> checkpoints;
  std::vector<std::uint8_t> pagesDrawn;  // the number of every page drawn, in order
  // What the session went through.
  std::size_t visits[5] = {};  // entries into each place, by Place
  std::size_t rejectedLines = 0;
  std::size_t longLines = 0;
  std::size_t labelToggles = 0;

  std::string census() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%zu menus, %zu notices, %zu + %zu catalogue visits, %zu pages drawn, %zu lines redone, "
                  "%zu lines past 255, %zu label-line toggles",
                  visits[1], visits[2], visits[3], visits[4], pagesDrawn.size(), rejectedLines, longLines,
                  labelToggles);
    return text;
  }
};

// Extended keys of the xterm family and of other terminals, with their
// modified forms, some the decoder drops whole (an X10 mouse report among
// them), one overlong. None holds a q or a Q: read byte by byte, such a key
// would leave a page half-way.
// clang-format off
constexpr std::string_view kExtendedKeys[] = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",
    "\x1bOH", "\x1bOF", "\x1b[1~", "\x1b[2~", "\x1b[3~", "\x1b[4~", "\x1b[5~", "\x1b[6~", "\x1b[7~",
    "\x1b[8~", "\x1bOP", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~",
    "\x1b[21~", "\x1b[23~", "\x1b[24~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5H", "\x1b[1;5F", "\x1b[1;5A",
    "\x1b[1;5B", "\x1b[5;5~", "\x1b[6;5~", "\x1b[1;3A", "\x1b[1;3D", "\x1b[1;2P", "\x1b[19;2~",
    "\x1b[19;5~", "\x1b[19;3~", "\x1b[3;5~", "\x1b[2;3~", "\x1b[Z", "\x1b\t", "\x1b[[A", "\x1b[[E",
    "\x1b[a", "\x1b[d", "\x1bOa", "\x1bOc", "\x1bOp", "\x1bOr", "\x1bOx", "\x1bOk", "\x1bOn", "\x1bOX",
    "\x1b[200~", "\x1b[201~", "\x1b[99~", "\x1b[?1;2c", "\x1b[1;2;3;4A", "\x1b[1$A", "\x1b[M !!",
    "\x1b[1111111111111111111111111111A", "\x1b[1;99C",
};
// clang-format on
// Keys that are Enter to a line entry typed on a terminal (keypad Enter,
// Alt-Enter), or a carriage return when read as bytes: for pages only.
constexpr std::string_view kEnterLikeKeys[] = {"\x1bOM", "\x1b\r", "\r"};

// Characters in UTF-8, with and without a code page 437 code, and broken ones.
constexpr std::string_view kUtf8Keys[] = {
    "\xc3\xa9",     "\xc3\xbc", "\xc2\xa3", "\xc3\x84", "\xc3\xb1",     "\xe2\x94\x80",     "\xe2\x95\x90",
    "\xe2\x96\x91", "\xce\xb1", "\xc2\xbd", "\xc5\x91", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe2\x86\x90",
    "\xc3",         "\xe2\x94", "\xff",     "\xc0\xaf", "\xed\xa0\x80",
};

// Alt with a key: ESC at once followed by it. Not [ or O, which would begin
// a sequence with the next key, nor P, X or ], which would begin a report
// string with it (a person's next key never comes that soon); not q or Q.
constexpr std::string_view kAltCharacters = "abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNRSTUVWYZ0123456789 ;',./-=`\\";

class ScriptWriter {
 public:
  ScriptWriter(std::uint64_t seed, KeyPath path) : random_(seed), path_(path) {}

  KeyScript write() {
    std::size_t nextCheckpoint = kMeasuredStretch;
    while (script_.keys.size() < kSoakKeys) {
      if (script_.keys.size() >= nextCheckpoint) {
        checkpoint();
        nextCheckpoint += kMeasuredStretch;
      }
      switch (state_.place) {
        case Place::title:
          lineEntry();
          break;
        case Place::menu:
          lineEntry();
          break;
        case Place::notice:
          lineEntry();
          break;
        case Place::fixedPages:
        case Place::adjustablePages:
          pageVisit();
          break;
      }
    }
    // Back to the menu, a last reading there, and the orderly end.
    if (isBrowser(state_.place)) emit("q");
    while (state_.place != Place::menu) {
      emit("\x15");
      finishEntry("", false);
    }
    checkpoint();
    emit("\x15");
    finishEntry("3", false);
    return std::move(script_);
  }

 private:
  std::uint64_t below(std::uint64_t n) { return random_() % n; }
  bool percent(std::uint64_t p) { return below(100) < p; }
  template <typename T, std::size_t N>
  std::string pick(const T (&table)[N]) {
    return std::string(table[below(N)]);
  }
  char pickChar(std::string_view from) { return from[below(from.size())]; }
  std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }

  // --- what each key does to the session ---

  void emit(std::string key) {
    if (isBrowser(state_.place)) {
      takeOnPage(key);
    } else {
      checkLineKey(key);
      if (key == "\x14") {
        keyLabelsShown_ = !keyLabelsShown_;
        ++script_.labelToggles;
      }
    }
    endByte_ += key.size();
    script_.keys.push_back(std::move(key));
    script_.after.push_back(state_);
    script_.endByte.push_back(endByte_);
  }

  void takeOnPage(const std::string& key) {
    // A terminal key of one byte is that character; every longer key is an
    // extended key, a code above 127, or nothing. Bytes read one by one are
    // each a key.
    if (path_ == KeyPath::terminal && key.size() > 1) return;
    for (char c : key) {
      if ((c == 'q' || c == 'Q') && key.size() > 1) throw std::logic_error("a page key holds a q");
      switch (c) {
        case 'n':
        case 'N':
          state_.page = static_cast<std::uint8_t>(state_.page % pages() + 1);
          script_.pagesDrawn.push_back(state_.page);
          break;
        case 'b':
        case 'B':
          state_.page = static_cast<std::uint8_t>(state_.page == 1 ? pages() : state_.page - 1);
          script_.pagesDrawn.push_back(state_.page);
          break;
        case 'q':
        case 'Q':
          state_ = {Place::menu, 1};
          ++script_.visits[static_cast<int>(Place::menu)];
          break;
        default:
          break;
      }
    }
  }

  // Nothing typed in a line entry may end the line or the run unasked.
  void checkLineKey(const std::string& key) const {
    if (key == "\r" && expectingEnter_) return;
    bool endsSomething = path_ == KeyPath::redirected
                             ? key.find_first_of("\x03\r") != std::string::npos
                             : key == "\x03" || key == "\r" || key == "\x1bOM" || key == "\x1b\r";
    if (endsSomething) throw std::logic_error("a line entry would end on a random key");
  }

  int pages() const { return state_.place == Place::fixedPages ? 25 : 5; }

  // --- random keys ---

  std::string printable(std::string_view except = {}) {
    for (;;) {
      char c = static_cast<char>(between(32, 126));
      if (except.find(c) == std::string_view::npos) return std::string(1, c);
    }
  }

  std::string controlByte(bool inLineEntry) {
    for (;;) {
      auto c = static_cast<char>(below(33));
      if (c == 32) c = 127;
      if (c == 27) continue;  // Esc comes only as a pair, see escapeThenKey
      if (inLineEntry && (c == 3 || c == 13)) continue;
      return std::string(1, c);
    }
  }

  std::string altKey() {
    if (percent(5)) return "\x1b\xc3\xa9";
    return std::string("\x1b") + pickChar(kAltCharacters);
  }

  // A lone Esc, followed at once by a key that begins with ESC: the decoder
  // takes the first ESC as the Esc key whether or not it waited for more.
  void escapeThenKey() {
    emit("\x1b");
    emit(percent(80) ? pick(kExtendedKeys) : altKey());
  }

  void pageKey() {
    std::uint64_t r = below(100);
    if (r < 15) return emit(std::string(1, pickChar("nN")));
    if (r < 28) return emit(std::string(1, pickChar("bB")));
    if (r < 44) return emit(printable("nNbBqQ"));
    if (r < 55) return emit(controlByte(false));
    if (r < 72) return emit(pick(kExtendedKeys));
    if (r < 80) return emit(pick(kUtf8Keys));
    if (r < 88) return emit(altKey());
    if (r < 91) return escapeThenKey();
    return emit(pick(kEnterLikeKeys));
  }

  void lineKey() {
    std::uint64_t r = below(100);
    if (r < 45) return emit(printable());
    if (r < 57) return emit(controlByte(true));
    if (r < 75) return emit(pick(kExtendedKeys));
    if (r < 84) return emit(pick(kUtf8Keys));
    if (r < 91) return emit(altKey());
    if (r < 93) return escapeThenKey();
    // The editing keys once more, and the label line.
    static constexpr std::string_view kEditing[] = {"\t",     "\x7f",   "\x08",   "\x1b[3~", "\x1b[2~", "\x12",
                                                    "\x1b[H", "\x1b[F", "\x1b[D", "\x14",    "\x05",    "\x15"};
    return emit(pick(kEditing));
  }

  // --- episodes ---

  void pageVisit() {
    std::uint64_t r = below(100);
    std::size_t count = r < 50 ? between(1, 10) : r < 85 ? between(11, 60) : between(61, 400);
    for (std::size_t i = 0; i < count; ++i) pageKey();
    emit(std::string(1, pickChar("qQ")));
  }

  void lineEntry() {
    std::uint64_t r = below(100);
    std::size_t junk = r < 40 ? between(0, 3) : r < 80 ? between(4, 20) : r < 94 ? between(21, 80) : 0;
    for (std::size_t i = 0; i < junk; ++i) lineKey();
    if (r >= 94) {
      // A long line: up to and past the 255 characters a line takes.
      ++script_.longLines;
      std::size_t length = between(200, 330);
      for (std::size_t i = 0; i < length; ++i) emit(printable());
    }
    // The entry starts over, so that only the text below decides the outcome.
    emit("\x15");
    switch (state_.place) {
      case Place::menu:
        menuSelection();
        break;
      default: {
        bool rejected = percent(state_.place == Place::title ? 5 : 10);
        finishEntry(rejected ? textWithComma() : percent(30) ? std::string() : freeText(), rejected);
        break;
      }
    }
  }

  void menuSelection() {
    static constexpr std::string_view kOne[] = {"1", " 1", "01", "1.0", "+1", "1e0", "\"1\"", "1abc", "  1  "};
    static constexpr std::string_view kTwo[] = {"2", " 2", "02", "2.0", "+2", "2E0", "\"2\"", "2x", "2 "};
    static constexpr std::string_view kNeither[] = {"",    "0", "4", "9", "12", "1.5", "2.5",   "-1",   "-2",
                                                    "abc", "q", "n", "N", "B",  "&H0", "0.5e1", "\"4\""};
    std::uint64_t r = below(100);
    if (r < 35) return finishEntry(pick(kOne), false, Place::fixedPages);
    if (r < 60) return finishEntry(pick(kTwo), false, Place::adjustablePages);
    if (r < 75) return finishEntry(pick(kNeither), false, Place::notice);
    if (r < 90) return finishEntry(freeText(), false, Place::notice);
    static constexpr std::string_view kRejected[] = {"1,2", "3,", "\"1\"2", "\"3\" x"};
    return finishEntry(percent(50) ? pick(kRejected) : textWithComma(), true);
  }

  // Text that starts with a letter that cannot begin a number, so that it
  // reads as 0; no comma in it.
  std::string freeText() {
    std::string text(1, pickChar("acfgijklmnprstuvwxyzACFGIJKLMNPRSTUVWXYZ"));
    std::size_t length = between(0, 20);
    for (std::size_t i = 0; i < length; ++i) text += printable(",");
    return text;
  }

  std::string textWithComma() {
    std::string text = freeText();
    text.insert(between(1, text.size()), ",");
    return text;
  }

  // Types the text, switches the label line off if it was left on, and presses
  // Enter. A rejected line keeps the entry; otherwise the session moves on.
  void finishEntry(const std::string& text, bool rejected, std::optional<Place> chosen = std::nullopt) {
    for (char c : text) emit(std::string(1, c));
    if (keyLabelsShown_) emit("\x14");
    Place next = state_.place;
    if (!rejected) next = chosen ? *chosen : Place::menu;
    expectingEnter_ = true;
    emit("\r");
    expectingEnter_ = false;
    if (rejected) ++script_.rejectedLines;
    if (next != state_.place) ++script_.visits[static_cast<int>(next)];
    state_ = {next, 1};
    script_.after.back() = state_;
    if (isBrowser(next)) script_.pagesDrawn.push_back(1);
  }

  // In a line entry the marker is typed into it, where the screen shows it
  // once every key before it has been taken; on a page the page itself shows
  // that.
  void checkpoint() {
    Checkpoint point{script_.keys.size(), state_, {}};
    if (!isBrowser(state_.place)) {
      char marker[16];
      std::snprintf(marker, sizeof marker, "@%05zu@", script_.checkpoints.size());
      point.marker = marker;
      emit("\x15");
      for (char c : point.marker) emit(std::string(1, c));
      point.keyCount = script_.keys.size();
    }
    script_.checkpoints.push_back(point);
  }

  std::mt19937_64 random_;
  KeyPath path_;
  SessionState state_;
  bool keyLabelsShown_ = false;
  bool expectingEnter_ = false;
  std::size_t endByte_ = 0;
  KeyScript script_;
};

// ---------------------------------------------------------------------------
// The program process, as /proc shows it

struct Memory {
  long residentKiB = 0;
  long peakKiB = 0;
};

std::optional<Memory> programMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  Memory memory;
  bool rss = false, hwm = false;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) rss = (std::istringstream(line.substr(6)) >> memory.residentKiB).good();
    if (line.starts_with("VmHWM:")) hwm = (std::istringstream(line.substr(6)) >> memory.peakKiB).good();
  }
  if (!rss || !hwm) return std::nullopt;  // gone, or a zombie
  return memory;
}

// Whether the program has taken every byte sent so far and waits for the
// next key: nothing left unread on its standard input (the terminal or the
// pipe), and the process asleep in its wait for input.
class KeyWaitProbe {
 public:
  explicit KeyWaitProbe(pid_t pid) : pid_(pid) {
    // The program's standard input, opened again; only asked how much it holds.
    input_ = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (input_ < 0) throw std::runtime_error("cannot open the program's standard input");
  }
  ~KeyWaitProbe() { ::close(input_); }
  KeyWaitProbe(const KeyWaitProbe&) = delete;
  KeyWaitProbe& operator=(const KeyWaitProbe&) = delete;

  bool waitingForKey() const {
    int unread = 0;
    if (::ioctl(input_, FIONREAD, &unread) < 0 || unread > 0) return false;
    const std::string process = "/proc/" + std::to_string(pid_);
    std::ifstream call(process + "/syscall");
    std::string shown;
    if (call >> shown) {
      if (shown == "running") return false;
      const long number = std::strtol(shown.c_str(), nullptr, 10);
#ifdef SYS_poll
      if (number == SYS_poll) return true;
#endif
      return number == SYS_ppoll;
    }
    // Where the system call is not shown: asleep at all ("S" in stat).
    std::ifstream stat(process + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state == "S";
  }

 private:
  pid_t pid_;
  int input_ = -1;
};

// ---------------------------------------------------------------------------
// Checks

std::string describeKey(std::string_view key) {
  std::string out;
  for (unsigned char c : key) {
    if (c >= 33 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string lastKeys(const KeyScript& script, std::size_t upTo, std::size_t count = 24) {
  std::string out;
  for (std::size_t i = upTo > count ? upTo - count : 0; i < upTo; ++i) {
    out += describeKey(script.keys[i]) + " ";
  }
  return out;
}

::testing::AssertionResult showsState(PtySession& s, const SessionState& state, const std::string& marker) {
  static const std::vector<FixedRecord> fixed = sampleFixedCatalogue();
  static const std::vector<AdjustableRecord> adjustable = sampleAdjustableCatalogue();
  switch (state.place) {
    case Place::fixedPages:
      return waitForFixedPage(s, state.page, fixed[state.page - 1]);
    case Place::adjustablePages:
      return waitForAdjustablePage(s, state.page, adjustable[state.page - 1]);
    default:
      return asAssertion(s.waitFor([&] { return screenContains(s, marker); },
                                   "the marker " + marker + " typed into " + placeName(state.place)));
  }
}

struct MemoryReading {
  std::size_t keyCount = 0;
  Memory memory;
};

::testing::AssertionResult peakStaysFlat(const MemoryReading& first, const MemoryReading& last) {
  std::printf("[   soak   ] peak resident memory %ld KiB after %zu keys, %ld KiB after %zu keys\n",
              first.memory.peakKiB, first.keyCount, last.memory.peakKiB, last.keyCount);
  if (TRELKOVA_SOAK_SANITIZED) {
    std::printf("[   soak   ] a sanitized build: its memory is not the program's, not compared\n");
    return ::testing::AssertionSuccess();
  }
  if (last.memory.peakKiB - first.memory.peakKiB <= kPeakToleranceKiB) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the peak resident memory grew from " << first.memory.peakKiB << " KiB after "
                                       << first.keyCount << " keys to " << last.memory.peakKiB << " KiB after "
                                       << last.keyCount << " keys (more than " << kPeakToleranceKiB << " KiB)";
}

// The page numbers in a transcript of the screen texts, in order.
std::vector<std::uint8_t> pagesInTranscript(std::string_view transcript) {
  std::vector<std::uint8_t> pages;
  constexpr std::string_view kLabel = "\r\n PAGE    ";
  for (std::size_t at = transcript.find(kLabel); at != std::string_view::npos; at = transcript.find(kLabel, at)) {
    at += kLabel.size();
    int page = 0;
    while (at < transcript.size() && transcript[at] >= '0' && transcript[at] <= '9') {
      page = page * 10 + (transcript[at++] - '0');
    }
    pages.push_back(static_cast<std::uint8_t>(page));
  }
  return pages;
}

// Where two page sequences part, for a failure message.
::testing::AssertionResult samePages(const std::vector<std::uint8_t>& expected,
                                     const std::vector<std::uint8_t>& shown) {
  if (expected == shown) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < expected.size() && i < shown.size() && expected[i] == shown[i]) ++i;
  auto around = [&](const std::vector<std::uint8_t>& pages) {
    std::string out;
    for (std::size_t j = i > 5 ? i - 5 : 0; j < std::min(pages.size(), i + 5); ++j) {
      out += std::to_string(pages[j]) + " ";
    }
    return out;
  };
  return ::testing::AssertionFailure() << expected.size() << " pages expected, " << shown.size()
                                       << " drawn; they part at draw " << i << ": expected ... " << around(expected)
                                       << "drawn ... " << around(shown);
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One whole session of the script. Terminal keys go in small writes, each
// taken before the next; redirected input goes a stretch of ten thousand
// keys at a time, which the program reads as fast as it can. After each
// write the program must take every key and wait for more within the stall
// limit; at every checkpoint, and after every write while a page is shown,
// the screen must be where the script says. With standard input redirected
// the texts go to standard output, a file, and only the clears and the echo
// to the screen: the pages are checked in that file, every one of them.
void soak(KeyPath path) {
  const std::uint64_t seed = soakSeed();
  const KeyScript script = ScriptWriter(seed, path).write();
  const bool typed = path == KeyPath::terminal;
  std::printf("[   soak   ] seed 0x%llx: %zu keys, %zu bytes %s\n", static_cast<unsigned long long>(seed),
              script.keys.size(), script.endByte.back(), typed ? "typed on the terminal" : "on standard input, a pipe");
  std::printf("[   soak   ] %s\n", script.census().c_str());

  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  const TreeContents dataAtStart = tree.snapshot();
  const std::string transcript = tree.scratchFile("stdout");
  SessionOptions options = programIn(tree);
  if (!typed) {
    options.standardInput = StreamTarget::toPipe();
    options.standardOutput = StreamTarget::toFile(transcript);
  }
  const auto start = Clock::now();
  PtySession s(options);
  if (typed) {
    ASSERT_TRUE(waitForTitle(s));
  } else {
    // Its first output: the program runs, on its own standard input.
    ASSERT_TRUE(asAssertion(s.waitFor([&] { return s.bytesReceived() > 0; }, "the program's first output")));
  }
  KeyWaitProbe probe(s.pid());

  // Everything sent so far has been taken: twice in a row, a millisecond or
  // more apart, so that bytes still on their way in are not missed.
  auto waitUntilTaken = [&](std::size_t keyCount) -> ::testing::AssertionResult {
    const auto deadline = Clock::now() + kStallLimit;
    int quiet = 0;
    for (;;) {
      s.pumpFor(2ms);
      if (!s.running()) {
        return ::testing::AssertionFailure() << "the run ended with " << s.exitStatus()->describe() << " after "
                                             << keyCount << " keys; the last: " << lastKeys(script, keyCount) << "\n"
                                             << s.screenDump();
      }
      quiet = probe.waitingForKey() ? quiet + 1 : 0;
      if (quiet == 2) return ::testing::AssertionSuccess();
      if (Clock::now() > deadline) {
        return ::testing::AssertionFailure()
               << "the program did not take the keys within " << kStallLimit.count() << " ms, after " << keyCount
               << " keys; the last: " << lastKeys(script, keyCount) << "\n"
               << s.screenDump();
      }
    }
  };

  if (!typed) {
    ASSERT_TRUE(waitUntilTaken(0)) << "the program does not wait at the title entry";
  }

  std::vector<MemoryReading> readings;
  std::size_t sent = 0;
  std::size_t nextCheckpoint = 0;
  while (sent < script.keys.size()) {
    std::size_t end = typed ? std::min(sent + kEysPerWrite, script.keys.size()) : script.keys.size();
    if (nextCheckpoint < script.checkpoints.size()) {
      end = std::min(end, script.checkpoints[nextCheckpoint].keyCount);
    }
    while (end < script.keys.size() && script.keys[end - 1] == "\x1b") ++end;
    std::string bytes;
    for (std::size_t i = sent; i < end; ++i) bytes += script.keys[i];
    if (typed) {
      s.sendKeys(bytes);
    } else {
      s.writeStdin(bytes);
    }
    sent = end;
    if (sent == script.keys.size()) break;  // the last key ends the run
    ASSERT_TRUE(waitUntilTaken(sent));

    const SessionState& now = script.after[sent - 1];
    const bool atCheckpoint =
        nextCheckpoint < script.checkpoints.size() && script.checkpoints[nextCheckpoint].keyCount == sent;
    if (isBrowser(now.place) ? typed : atCheckpoint) {
      const std::string marker = atCheckpoint ? script.checkpoints[nextCheckpoint].marker : std::string();
      ASSERT_TRUE(showsState(s, now, marker)) << "after " << sent << " keys; the last: " << lastKeys(script, sent);
    }
    if (atCheckpoint) {
      auto memory = programMemory(s.pid());
      ASSERT_TRUE(memory.has_value());
      readings.push_back({sent, *memory});
      std::printf("[   soak   ] %6zu keys, %5.1f s: resident %ld KiB, peak %ld KiB, in %s\n", sent, secondsSince(start),
                  memory->residentKiB, memory->peakKiB, placeName(now.place));
      ++nextCheckpoint;
    }
  }

  auto status = s.waitExit(kStallLimit);
  ASSERT_TRUE(status.has_value()) << "selection 3 did not end the run\n" << s.screenDump();
  std::printf("[   soak   ] the run took %.1f s\n", secondsSince(start));
  EXPECT_EQ(*status, exitedWith(0)) << s.screenDump();
  EXPECT_TRUE(showsScreen(s, quitScreen()));
  EXPECT_EQ(s.cursor(), (CursorPosition{1, 1}));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_EQ(tree.snapshot(), dataAtStart) << "the data files were changed";
  if (!typed) {
    const std::string texts = readFile(transcript);
    std::printf("[   soak   ] %zu pages drawn, %zu bytes of screen texts\n", script.pagesDrawn.size(), texts.size());
    EXPECT_TRUE(samePages(script.pagesDrawn, pagesInTranscript(texts)))
        << "every N and B draws the page it leads to, and no other";
  }
  ASSERT_GE(readings.size(), 2u);
  EXPECT_TRUE(peakStaysFlat(readings.front(), readings.back()));
}

TEST(Soak, AHundredThousandKeysOnRedirectedStandardInput) { soak(KeyPath::redirected); }

TEST(Soak, AHundredThousandKeysTypedOnATerminal) { soak(KeyPath::terminal); }

}  // namespace
}  // namespace trelkova::e2e
