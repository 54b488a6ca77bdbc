// Hostile terminal descriptions: an entry whose capabilities take string
// parameters, a corrupted compiled entry, and an entry file that is no
// regular file. None may crash the run, hang it, or write on the terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"
#include "support/compiled_entry.hpp"
#include "support/printable_bytes.hpp"

namespace trelkova::e2e {
namespace {

using trelkova::testing::compileEntry;
using trelkova::testing::printable;

constexpr const char* kStartupFailure = "Error during run-time initialization";

SessionOptions withTerminfo(const ScratchFolder& terminfo) {
  SessionOptions options;
  options.environment = {"LANG=C.UTF-8", "TERM=xterm-256color", "TERMINFO=" + terminfo.path().string()};
  return options;
}

// The title's first line, then a signal ending: the run drew and handed back.
void expectTitleThenCleanEnding(PtySession& s) {
  EXPECT_TRUE(asAssertion(s.waitForText(1, 26, "VELMORAN TISKABEL QUENDRA FALOPH")));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

struct StringParameterCase {
  const char* what;
  const char* sed;
  bool cannotStart;       // the cursor cannot be placed
  const char* neverSent;  // what the capability, now absent, would have sent
};

// clang-format off
const StringParameterCase kStringParameterCases[] = {
    {"%s in cup", R"(s/cup=[^,]*,/cup=\\E[%i%p1%s;%p2%dH,/)", true, nullptr},
    {"%l in cup", R"(s/cup=[^,]*,/cup=\\E[%i%p1%l%d;%p2%dH,/)", true, nullptr},
    {"%s in setaf", R"(s/setaf=[^,]*,/setaf=\\E[3%p1%sm,/)", false, "\x1b[97m"},
    {"%s in Ss", R"(s/Ss=[^,]*,/Ss=\\E[%p1%s q,/)", false, " q"},
    {"%s in hpa", R"(s/hpa=[^,]*,/hpa=\\E[%i%p1%sG,/)", false, "\x1b[20G"},
};
// clang-format on

TEST(TerminfoFaults, ACapabilityWithAStringParameterCountsAsAbsent) {
  for (const auto& c : kStringParameterCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder terminfo;
    ASSERT_FALSE(compileEntry("xterm-256color", terminfo.path(), c.sed).empty()) << "infocmp or tic failed";
    PtySession s(withTerminfo(terminfo));
    if (c.cannotStart) {
      const std::optional<ExitStatus> status = s.waitExit();
      ASSERT_TRUE(status && status->exited) << (status ? status->describe() : "still running");
      EXPECT_EQ(s.terminalOutput().rfind(kStartupFailure, 0), 0U) << printable(s.terminalOutput());
      EXPECT_TRUE(terminalHandedBack(s));
    } else {
      expectTitleThenCleanEnding(s);
      EXPECT_EQ(s.terminalOutput().find(c.neverSent), std::string::npos) << printable(s.terminalOutput());
    }
  }
}

// The entry's own keypad string: sent only where the entry was read.
constexpr const char* kEntryKeypadOn = "\x1b[?1h\x1b=";

struct Corruption {
  const char* what;
  void (*apply)(std::string& bytes);
};

const Corruption kCorruptions[] = {
    {"the extended string table's NULs overwritten",
     [](std::string& b) {
       const auto l = trelkova::testing::layoutOf(b);
       for (std::size_t i = l.extendedTable; i < l.extendedTable + l.extendedTableSize; ++i) {
         if (b[i] == '\0') b[i] = 'x';
       }
     }},
    {"an extended name's offset past the table",
     [](std::string& b) {
       trelkova::testing::putShort(b, trelkova::testing::layoutOf(b).extendedNameOffsets + 6, 30000);
     }},
    {"an extended name's offset negative",
     [](std::string& b) {
       trelkova::testing::putShort(b, trelkova::testing::layoutOf(b).extendedNameOffsets + 6, -3);
     }},
    // The library says "corrupt data found" on the terminal for this one.
    {"an extended string's offset negative",
     [](std::string& b) {
       trelkova::testing::putShort(b, trelkova::testing::layoutOf(b).extendedValueOffsets + 6, -7);
     }},
    {"the file cut inside its extended string table",
     [](std::string& b) { b.resize(trelkova::testing::layoutOf(b).extendedTable + 3); }},
};

TEST(TerminfoFaults, ACorruptedCompiledEntryGivesTheBuiltInFamily) {
  for (const auto& corruption : kCorruptions) {
    SCOPED_TRACE(corruption.what);
    ScratchFolder terminfo;
    const std::string compiled = compileEntry("xterm-256color", terminfo.path());
    ASSERT_FALSE(compiled.empty()) << "infocmp or tic failed";
    std::string bytes = trelkova::testing::fileBytes(compiled);
    corruption.apply(bytes);
    trelkova::testing::replaceFile(compiled, bytes);
    PtySession s(withTerminfo(terminfo));
    expectTitleThenCleanEnding(s);
    EXPECT_EQ(s.terminalOutput().find("corrupt"), std::string::npos) << "the library wrote on the terminal";
    EXPECT_EQ(s.terminalOutput().find(kEntryKeypadOn), std::string::npos) << "the corrupted entry was used";
  }
}

// The entry file is a FIFO (reading it waits for a writer that never comes), or
// a link to the terminal (reading it takes the user's keys): neither is read.
TEST(TerminfoFaults, AnEntryFileThatIsNoRegularFileIsNotRead) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/tty");
    ScratchFolder terminfo;
    std::filesystem::create_directories(terminfo.path() / "x");
    const std::string entry = (terminfo.path() / "x" / "xterm-256color").string();
    if (fifo) {
      ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/tty", entry);
    }
    PtySession s(withTerminfo(terminfo));
    expectTitleThenCleanEnding(s);
    EXPECT_EQ(s.terminalOutput().find(kEntryKeypadOn), std::string::npos) << printable(s.terminalOutput());
  }
}

}  // namespace
}  // namespace trelkova::e2e
