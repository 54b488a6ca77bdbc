#pragma once
// The one way an operation fails: raiseRuntimeError(n) never returns. It unwinds
// to runToEnd, which main runs the program under: the single place that writes
// the failure report and ends the run.
#include <cstdint>
#include <string_view>

namespace trelkova {

// The run-time error numbers the system raises.
enum ErrorNumber : int {
  errIllegalFunctionCall = 5,
  errOverflow = 6,
  errOutOfMemory = 7,
  errDivisionByZero = 11,
  errTypeMismatch = 13,
  errOutOfStringSpace = 14,
  errDeviceFault = 25,
  errBadFileNameOrNumber = 52,
  errFileNotFound = 53,
  errFileAlreadyOpen = 55,
  errDeviceIoError = 57,
  errBadRecordLength = 59,
  errInputPastEndOfFile = 62,
  errBadRecordNumber = 63,
  errBadFileName = 64,
  errTooManyFiles = 67,
  errDeviceUnavailable = 68,
  errPermissionDenied = 70,
  errDiskNotReady = 71,
  errDiskMediaError = 72,
  errPathFileAccessError = 75,
  errPathNotFound = 76,
  // The two internal conditions have no number of their own.
  errStringSpaceCorrupt = 256,
  errOutOfStackSpace = 257,
};

// Thrown by raiseRuntimeError; caught by runToEnd, which reports it. The end
// sequence also catches the failures of its own steps (closing the files, the
// key wait), since the run is ending anyway.
struct RuntimeFailure {
  int errorNumber;
};

// Thrown by endProgram and endOnBreak; caught by runToEnd, which ends the run
// the way it asks for.
struct ProgramEnding {
  enum Kind : std::uint8_t { orderly, onBreak } kind;
};

[[noreturn]] void raiseRuntimeError(int errorNumber);
[[noreturn]] void endProgram();
[[noreturn]] void endOnBreak();

// The message of an error number; "Unprintable error" for numbers without one.
std::string_view errorMessage(int errorNumber);

}  // namespace trelkova
