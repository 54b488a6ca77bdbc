// The three endings: the report, the key wait and the exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/end_services.hpp"
#include "runtime/call_place.hpp"
#include "runtime/program_end.hpp"
#include "runtime/runtime_error.hpp"
#include "support/program_fixture.hpp"
#include "support/screen_model.hpp"

namespace trelkova::testing {
namespace {

struct EndFixture : ProgramFixture {
  StringSink sink;
  ConsoleStreams streams;

  EndServices end() {
    EndServices services = consoleEndServices(screen, keyboard, files, streams);
    services.pauseBeforeKeyWait = std::chrono::milliseconds(0);
    return services;
  }
  void redirectStdout() {
    streams.redirectedStdout = &sink;
    streams.stdoutIsConsole = false;
  }
  int runFailing(int error) {
    return runToEnd(end(), [error] { raiseRuntimeError(error); });
  }
};

TEST(FailureReport, ReadsMessageModuleAndLocation) {
  EXPECT_EQ(failureReport(errPathNotFound, CallPlace{0x0002, 0x0026}),
            "\r\nPath not found in module TRELKOVA at address 0002:0026\r\n");
  EXPECT_EQ(failureReport(200, CallPlace{0xABCD, 0x00EF}),
            "\r\nUnprintable error in module TRELKOVA at address ABCD:00EF\r\n");
  EXPECT_EQ(failureReport(errOutOfStackSpace, CallPlace{}),
            "\r\nOut of stack space in module TRELKOVA at address 0000:0000\r\n");
}

TEST(ErrorMessages, EveryNumberOfTheTable) {
  // clang-format off
  const std::pair<int, const char*> table[] = {
      {5, "Illegal function call"}, {6, "Overflow"}, {7, "Out of memory"}, {11, "Division by zero"},
      {13, "Type mismatch"}, {14, "Out of string space"}, {25, "Device fault"}, {52, "Bad file name or number"},
      {53, "File not found"}, {55, "File already open"}, {57, "Device I/O error"}, {59, "Bad record length"},
      {62, "Input past end of file"}, {63, "Bad record number"}, {64, "Bad file name"}, {67, "Too many files"},
      {68, "Device unavailable"}, {70, "Permission denied"}, {71, "Disk not ready"}, {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"}, {1, "Unprintable error"}, {255, "Unprintable error"},
  };
  // clang-format on
  for (const auto& [number, text] : table) EXPECT_EQ(errorMessage(number), text) << number;
}

TEST(Endings, FailureOnTheConsoleReportsWaitsForAKeyAndGives255) {
  EndFixture f;
  f.tree.makeDataFolder();
  f.files.openRecordFile("C:\\TRELKOVA\\FXDICREG.DAT", 1, 20, 4);
  f.screen.setColors(0, 7);
  f.screen.clearScreen();
  f.screen.moveCursor(16, 1);
  f.keys.type("xy");                 // typed before the prompt: discarded
  f.keys.later.push_back({'k', 0});  // typed after it: ends the wait
  setCallPlace({0x0002, 0x0026});

  EXPECT_EQ(f.runFailing(errPathNotFound), 255);
  EXPECT_EQ(rowText(f.screen, 16), std::string(80, ' '));
  EXPECT_EQ(rowText(f.screen, 17).substr(0, 54), "Path not found in module TRELKOVA at address 0002:0026");
  EXPECT_EQ(rowText(f.screen, 18), std::string(80, ' '));
  EXPECT_EQ(rowText(f.screen, 19).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(f.screen.cell(17, 1).attribute, attr(0, 7)) << "the report keeps the colours of the cells";
  EXPECT_EQ(f.screen.row(), 20);
  EXPECT_EQ(f.screen.column(), 1);
  EXPECT_TRUE(f.keys.later.empty());
  EXPECT_FALSE(f.files.isBound(1)) << "files are closed before the wait";
}

// A keyboard that notes what the end sequence has done by the time it waits,
// and answers the wait with an extended key whose second code stays queued.
struct WaitWatchingKeys : FakeKeySource {
  const FileTable* files = nullptr;
  bool fileOpenAtWait = true;
  std::size_t queuedAtWait = 99;
  std::optional<KeyPress> waitKey() override {
    fileOpenAtWait = files->isBound(1);
    queuedAtWait = keys.size();
    keys.push_back({0, 66});
    return KeyPress{0, 0};
  }
};

TEST(Endings, FilesAreClosedAndEarlyKeysGoneBeforeTheWaitAndTheRestAfterIt) {
  ProgramFixture f;
  WaitWatchingKeys keys;
  keys.files = &f.files;
  Keyboard keyboard(f.screen, keys);
  EndServices end = consoleEndServices(f.screen, keyboard, f.files, ConsoleStreams{});
  end.pauseBeforeKeyWait = std::chrono::milliseconds(0);
  f.tree.makeDataFolder();
  f.files.openRecordFile("C:\\TRELKOVA\\FXDICREG.DAT", 1, 20, 4);
  keys.type("xy");
  EXPECT_EQ(runToEnd(end, [] { raiseRuntimeError(errPathNotFound); }), 255);
  EXPECT_FALSE(keys.fileOpenAtWait) << "the data file is closed while the prompt is shown";
  EXPECT_EQ(keys.queuedAtWait, 0u) << "keys typed before the prompt do not answer it";
  EXPECT_TRUE(keys.keys.empty()) << "the second code of the key is discarded after the wait";
}

// A key typed just as the prompt appears, still on its way when the end
// sequence begins: it arrives a moment later, and a wait before then blocks
// until it is there.
struct KeyOnItsWay : FakeKeySource {
  std::chrono::steady_clock::time_point arrival;
  bool arrived = false;
  std::optional<KeyPress> answer;

  void arriveBy(std::chrono::steady_clock::time_point now) {
    if (arrived || now < arrival) return;
    keys.push_back({'x', 0});
    arrived = true;
  }
  bool keyWaiting() override {
    arriveBy(std::chrono::steady_clock::now());
    return FakeKeySource::keyWaiting();
  }
  void discardWaiting() override {
    arriveBy(std::chrono::steady_clock::now());
    FakeKeySource::discardWaiting();
  }
  std::optional<KeyPress> waitKey() override {
    if (!arrived && keys.empty()) std::this_thread::sleep_until(arrival);
    arriveBy(std::chrono::steady_clock::now());
    answer = FakeKeySource::waitKey();
    return answer;
  }
};

TEST(Endings, AKeyArrivingDuringThePauseAfterThePromptIsDiscardedAndDoesNotAnswerIt) {
  ProgramFixture f;
  KeyOnItsWay keys;
  Keyboard keyboard(f.screen, keys);
  const auto pause = std::chrono::milliseconds(100);
  EndServices end = consoleEndServices(f.screen, keyboard, f.files, ConsoleStreams{});
  end.pauseBeforeKeyWait = pause;
  keys.later.push_back({'k', 0});  // pressed once the prompt has been read
  keys.arrival = std::chrono::steady_clock::now() + pause / 2;
  EXPECT_EQ(runToEnd(end, [] { raiseRuntimeError(errPathNotFound); }), 255);
  ASSERT_TRUE(keys.answer.has_value());
  EXPECT_EQ(keys.answer->character, 'k') << "the key on its way is discarded after the pause";
}

TEST(Endings, BreakWritesBreakAfterTheTypedTextAndGivesZero) {
  EndFixture f;
  f.screen.moveCursor(15, 39);
  f.keys.type("12").press({3, 0});
  f.keys.later.push_back({'k', 0});
  const int status = runToEnd(f.end(), [&] { f.keyboard.readLine(""); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rowText(f.screen, 15).substr(38, 9), "12*Break*");
  EXPECT_EQ(rowText(f.screen, 16).substr(0, 31), "Hit any key to return to system");
}

TEST(Endings, OrderlyEndWritesNothingAndDoesNotWait) {
  EndFixture f;
  f.screen.clearScreen();
  const CellGrid before = f.screen.cells();
  f.keys.later.push_back({'k', 0});
  EXPECT_EQ(runToEnd(f.end(), [] { endProgram(); }), 0);
  EXPECT_TRUE(sameCells(f.screen.cells(), before));
  EXPECT_EQ(f.keys.later.size(), 1u);
}

TEST(Endings, RedirectedOutputGetsTheReportAsBytesWithoutPromptOrWait) {
  EndFixture f;
  f.redirectStdout();
  f.keys.later.push_back({'k', 0});
  setCallPlace({0x0002, 0x0017});
  EXPECT_EQ(f.runFailing(errOverflow), 255);
  EXPECT_EQ(f.sink.bytes, "\r\nOverflow in module TRELKOVA at address 0002:0017\r\n");
  EXPECT_EQ(f.keys.later.size(), 1u);
}

TEST(Endings, RedirectedInputAloneAlsoMeansNoPromptAndNoWait) {
  EndFixture f;
  f.streams.stdinIsConsole = false;
  f.screen.moveCursor(5, 1);
  EXPECT_EQ(f.runFailing(errInputPastEndOfFile), 255);
  EXPECT_EQ(rowText(f.screen, 6).substr(0, 22), "Input past end of file");
  EXPECT_EQ(rowText(f.screen, 8), std::string(80, ' '));
  EXPECT_EQ(f.keys.waits, 0);
}

TEST(Endings, ReportOnTheBottomRowsStaysOnTheScreen) {
  EndFixture f;
  f.screen.moveCursor(24, 1);
  f.keys.later.push_back({'k', 0});
  EXPECT_EQ(f.runFailing(errIllegalFunctionCall), 255);
  EXPECT_EQ(f.screen.row(), 25);
  // The message, the empty line and the prompt end on the last rows.
  EXPECT_EQ(rowText(f.screen, 22).substr(0, 21), "Illegal function call");
  EXPECT_EQ(rowText(f.screen, 24).substr(0, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace trelkova::testing
