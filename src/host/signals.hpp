#pragma once
// The signals of a run. Handlers only set flags, or for the endings do the
// precomputed, async-signal-safe restore of the terminal and end the run:
//   SIGTERM, SIGHUP, SIGINT, SIGQUIT  restore the terminal, exit 128 + signal
//   SIGSEGV, SIGABRT, SIGUSR1, ...    (every other signal that ends a process)
//                                     restore the terminal, then the default
//                                     action; on an alternate stack
//   SIGTSTP                           restore the terminal and stop
//   SIGCONT                           raw mode again, and a repaint requested
//   SIGWINCH                          a resize requested
//   SIGPIPE                           ignored: output to a closed pipe is dropped
#include <signal.h>
#include <termios.h>

#include <string_view>

namespace trelkova {

void installSignalHandling();
// Back to the default dispositions (SIGPIPE stays ignored), after the hand-back.
void resetSignalHandling();

// The signal mask to wait for keys under: SIGWINCH and SIGCONT are blocked
// everywhere else, so that they interrupt only the wait (ppoll).
const sigset_t* keyWaitSignalMask();

// The terminal a signal gives back: its modes before the run and in raw mode.
// Registered the moment raw mode is set; forgotten at the hand-back.
void setSignalTerminal(int fd, const termios& original, const termios& raw);
void clearSignalTerminal();

// A signal ending never waits long on a terminal that has stopped reading:
// what is still queued for it is thrown away and the bytes are written
// without blocking, within a fraction of a second.
// The bytes sent to the terminal on a signal ending or a stop (attributes,
// cursor shape and place, cursor shown). Copied into static storage here, so
// that a handler sends them without building anything.
void setSignalRestoreBytes(std::string_view bytes);

// The requests the main flow acts on; each is cleared by taking it.
bool takeResizeRequest();
bool takeRepaintRequest();

// Ends the run as the signal would: the terminal restored, exit 128 + signal.
// Also the ending when the terminal hangs up under a read or a write.
[[noreturn]] void endAsSignal(int signalNumber);

}  // namespace trelkova
