#include "platform/signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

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

constexpr std::array<int, 4> endingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Async-signal-safe: tcsetattr and write only.
void restoreTerminal() {
  const int fd = terminalFd;
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &originalModes);
  const RestoreBytes& restore = restoreBuffers[currentRestore];
  const char* next = restore.bytes.data();
  std::size_t left = restore.length;
  while (left > 0) {
    ssize_t written = ::write(fd, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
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
  restoreTerminal();
  ::_exit(128 + signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signalNumber, &action, nullptr);
}

// SA_RESETHAND puts the default action (stop) back on entry and SA_NODEFER
// lets the raised SIGTSTP through at once; the handler is installed again
// when the run goes on.
constexpr int stopFlags = SA_RESTART | SA_RESETHAND | SA_NODEFER;

void onStop(int) {
  const int savedErrno = errno;
  restoreTerminal();
  ::raise(SIGTSTP);
  // Running again: continued, or never stopped (an orphaned process group).
  install(SIGTSTP, onStop, stopFlags);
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
  // Interrupted reads and writes go on by themselves; poll() still returns
  // EINTR, which is where the requests are acted on.
  for (int s : endingSignals) install(s, onEndingSignal, SA_RESTART);
  install(SIGTSTP, onStop, stopFlags);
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
  for (int s : endingSignals) install(s, SIG_DFL, 0);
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
