#include "host/signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

namespace trelkova {

namespace {

// Two buffers, so that the one a handler may read is never being rewritten:
// the other is filled, then made current with one store.
struct RestoreBytes {
  std::array<char, 64> bytes{};
  std::size_t length = 0;
};
RestoreBytes restoreBuffers[2];
volatile sig_atomic_t currentRestore = 0;

volatile sig_atomic_t terminalFd = -1;
termios originalModes{};
termios rawModes{};

// SIGWINCH and SIGCONT are held back outside the key wait, so that a request
// can never slip in between the check for requests and the wait itself.
sigset_t waitMask;

volatile sig_atomic_t resizeRequested = 0;
volatile sig_atomic_t repaintRequested = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Every other signal whose default action ends the process: the terminal is
// restored, then the default action runs, so that a core dump and the shell's
// report of the signal still happen.
constexpr int kFatalSignals[] = {
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS,  SIGXCPU,
    SIGXFSZ,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The handlers run here, so that a stack overflow can still restore the
// terminal. Static: nothing is allocated when it is needed.
alignas(16) std::array<char, 64 * 1024> alternateStack;

// How long a signal ending may wait for the terminal to take the restore
// bytes, once what was queued for it has been thrown away.
constexpr int kEndingWriteMilliseconds = 200;
// A stop keeps what is queued (it is shown when the terminal reads again)
// and waits a little longer.
constexpr int kStopWriteMilliseconds = 500;

long millisecondsNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Writes on a non-blocking descriptor until done or the time is up; true when
// every byte went out. Async-signal-safe.
bool writeWithin(int fd, const char* next, std::size_t left, int milliseconds) {
  const long deadline = millisecondsNow() + milliseconds;
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written > 0) {
      next += written;
      left -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const long wait = deadline - millisecondsNow();
      if (wait <= 0) return false;
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, static_cast<int>(wait)) < 0 && errno != EINTR) return false;
      continue;
    }
    return false;
  }
  return true;
}

// The modes found at start and the prepared restore bytes, never blocking on
// a terminal that has stopped reading. For an ending, output still queued is
// thrown away when the bytes do not fit behind it at once. Async-signal-safe:
// tcsetattr, tcflush, fcntl, poll and write only.
void restoreTerminal(bool ending) {
  const int fd = terminalFd;
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &originalModes);
  const RestoreBytes& restore = restoreBuffers[currentRestore];
  // The descriptor may be shared with the shell: its flags are put back.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (ending) {
    if (!writeWithin(fd, restore.bytes.data(), restore.length, 0)) {
      ::tcflush(fd, TCOFLUSH);
      writeWithin(fd, restore.bytes.data(), restore.length, kEndingWriteMilliseconds);
    }
  } else {
    writeWithin(fd, restore.bytes.data(), restore.length, kStopWriteMilliseconds);
  }
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, flags);
}

// Raw mode again after a stop, but only when the run is back in the
// foreground: a background process must leave the terminal's modes alone.
void retakeTerminal() {
  const int fd = terminalFd;
  if (fd < 0 || ::tcgetpgrp(fd) != ::getpgrp()) return;
  ::tcsetattr(fd, TCSANOW, &rawModes);
  repaintRequested = 1;
}

[[noreturn]] void onEndingSignal(int signalNumber) {
  restoreTerminal(true);
  ::_exit(128 + signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags, const sigset_t* mask = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (mask != nullptr) {
    action.sa_mask = *mask;
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = flags;
  ::sigaction(signalNumber, &action, nullptr);
}

[[noreturn]] void onFatalSignal(int signalNumber) {
  restoreTerminal(true);
  // The default action: raised while held by this handler, it takes effect
  // the moment it is let through.
  install(signalNumber, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::raise(signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Not reached; should the action not end the process, the run still ends.
  ::_exit(128 + signalNumber);
}

// SA_RESETHAND puts the default action (stop) back on entry and SA_NODEFER
// lets the raised SIGTSTP through at once; the handler is installed again
// when the run goes on.
constexpr int kStopFlags = SA_RESTART | SA_RESETHAND | SA_NODEFER;

void onStop(int) {
  const int savedErrno = errno;
  restoreTerminal(false);
  ::raise(SIGTSTP);
  // Running again: continued, or never stopped (an orphaned process group).
  install(SIGTSTP, onStop, kStopFlags);
  retakeTerminal();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  retakeTerminal();
  errno = savedErrno;
}

void onResize(int) { resizeRequested = 1; }

}  // namespace

void installSignalHandling() {
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  const bool haveStack = ::sigaltstack(&stack, nullptr) == 0;
  const int onStack = haveStack ? SA_ONSTACK : 0;

  // One ending at a time: every ending signal is held while a handler runs.
  sigset_t endings;
  sigemptyset(&endings);
  for (int s : kEndingSignals) sigaddset(&endings, s);
  for (int s : kFatalSignals) sigaddset(&endings, s);

  // Interrupted reads and writes go on by themselves; poll() still returns
  // EINTR, which is where the requests are acted on.
  for (int s : kEndingSignals) install(s, onEndingSignal, SA_RESTART | onStack, &endings);
  for (int s : kFatalSignals) install(s, onFatalSignal, SA_RESTART | onStack, &endings);
  install(SIGTSTP, onStop, kStopFlags);
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGPIPE, SIG_IGN, 0);

  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGWINCH);
  sigaddset(&held, SIGCONT);
  ::sigprocmask(SIG_BLOCK, &held, &waitMask);
  sigdelset(&waitMask, SIGWINCH);
  sigdelset(&waitMask, SIGCONT);
}

const sigset_t* keyWaitSignalMask() { return &waitMask; }

void resetSignalHandling() {
  for (int s : kEndingSignals) install(s, SIG_DFL, 0);
  for (int s : kFatalSignals) install(s, SIG_DFL, 0);
  install(SIGTSTP, SIG_DFL, 0);
  install(SIGCONT, SIG_DFL, 0);
  install(SIGWINCH, SIG_DFL, 0);
  ::sigprocmask(SIG_SETMASK, &waitMask, nullptr);
}

void setSignalTerminal(int fd, const termios& original, const termios& raw) {
  terminalFd = -1;
  originalModes = original;
  rawModes = raw;
  terminalFd = fd;
}

void clearSignalTerminal() { terminalFd = -1; }

void setSignalRestoreBytes(std::string_view bytes) {
  const int spare = 1 - currentRestore;
  RestoreBytes& buffer = restoreBuffers[spare];
  buffer.length = std::min(bytes.size(), buffer.bytes.size());
  std::copy_n(bytes.data(), buffer.length, buffer.bytes.data());
  currentRestore = spare;
}

bool takeResizeRequest() {
  if (!resizeRequested) return false;
  resizeRequested = 0;
  return true;
}

bool takeRepaintRequest() {
  if (!repaintRequested) return false;
  repaintRequested = 0;
  return true;
}

void endAsSignal(int signalNumber) { onEndingSignal(signalNumber); }

}  // namespace trelkova
