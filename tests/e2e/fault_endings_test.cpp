// Endings in hostile surroundings: a real stack overflow, and signals that
// arrive while the terminal has stopped reading what the program writes.
#include <sys/resource.h>
#include <sys/syscall.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

// The system call a process sleeps in, from /proc/PID/syscall; -1 when it is
// running or cannot be told.
long sleepingSystemCall(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(file >> number)) return -1;
  return number;
}

// A stack the program starts in but overflows drawing its first frame, in
// raw mode already: in a RelWithDebInfo build the window is about 14 to 24 KiB
// (the first screens need about 28 KiB). Below it the run ends before raw
// mode, and there is nothing to restore.
constexpr rlim_t overflowingStack = 20 * 1024;

TEST(FaultEndings, AStackOverflowRestoresTheTerminalAndEndsAsASegmentationFault) {
#ifdef TRELKOVA_SANITIZED
  GTEST_SKIP() << "the sanitizers' run-time needs descriptors, /proc and stack of its own";
#endif
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  SessionOptions options = programIn(tree);
  options.limits = {{RLIMIT_STACK, overflowingStack}, {RLIMIT_CORE, 0}};
  PtySession s(options);
  EXPECT_EQ(s.waitExit(), killedBy(SIGSEGV));
  EXPECT_TRUE(terminalHandedBack(s));
}

// A terminal whose reader has stopped: the program is made to draw until its
// write blocks, and the terminal is not read again until the program is gone.
struct StalledEnding {
  int signal;
  ExitStatus status;
};

const StalledEnding stalledEndings[] = {
    {SIGTERM, exitedWith(128 + SIGTERM)},
    {SIGINT, exitedWith(128 + SIGINT)},
    {SIGSEGV, killedBy(SIGSEGV)},
};

TEST(FaultEndings, ASignalEndsTheRunWithinASecondThoughTheTerminalHasStoppedReading) {
  for (const auto& [signal, status] : stalledEndings) {
    SCOPED_TRACE(strsignal(signal));
    DataTree tree = DataTree::withDataFiles(sampleDataFiles());
    SessionOptions options = programIn(tree);
    options.limits = {{RLIMIT_CORE, 0}};
    PtySession s(options);
    ASSERT_TRUE(passTitle(s));
    s.sendKeys("1\r");
    ASSERT_TRUE(waitForFixedPage(s, 1, sampleFixedCatalogue()[0]));

    // Every resize repaints the whole screen; nothing is read from here on.
    bool blocked = false;
    for (int i = 0; i < 400 && !blocked; ++i) {
      s.resize(i % 2 == 0 ? 24 : 25, 80);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      blocked = sleepingSystemCall(s.pid()) == SYS_write;
    }
    ASSERT_TRUE(blocked) << "the program never blocked writing to the terminal";

    const auto sent = std::chrono::steady_clock::now();
    s.sendSignal(signal);
    const auto ended = s.waitExitWithoutReading(2000ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(ended.has_value()) << "still running 2 s after the signal";
    EXPECT_EQ(*ended, status);
    EXPECT_LT(took.count(), 1000);
    EXPECT_EQ(termiosDifference(s.termiosAtStart(), s.currentTermios()), "");
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_TRUE(s.attributesReset());
  }
}

}  // namespace
}  // namespace trelkova::e2e
