#include "runtime/runtime_error.hpp"

#include <array>
#include <utility>

namespace trelkova {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 24> kMessages{{
    {errIllegalFunctionCall, "Illegal function call"},
    {errOverflow, "Overflow"},
    {errOutOfMemory, "Out of memory"},
    {errDivisionByZero, "Division by zero"},
    {errTypeMismatch, "Type mismatch"},
    {errOutOfStringSpace, "Out of string space"},
    {errDeviceFault, "Device fault"},
    {errBadFileNameOrNumber, "Bad file name or number"},
    {errFileNotFound, "File not found"},
    {errFileAlreadyOpen, "File already open"},
    {errDeviceIoError, "Device I/O error"},
    {errBadRecordLength, "Bad record length"},
    {errInputPastEndOfFile, "Input past end of file"},
    {errBadRecordNumber, "Bad record number"},
    {errBadFileName, "Bad file name"},
    {errTooManyFiles, "Too many files"},
    {errDeviceUnavailable, "Device unavailable"},
    {errPermissionDenied, "Permission denied"},
    {errDiskNotReady, "Disk not ready"},
    {errDiskMediaError, "Disk-media error"},
    {errPathFileAccessError, "Path/File access error"},
    {errPathNotFound, "Path not found"},
    {errStringSpaceCorrupt, "String space corrupt"},
    {errOutOfStackSpace, "Out of stack space"},
}};

}  // namespace

std::string_view errorMessage(int errorNumber) {
  for (const auto& [number, text] : kMessages) {
    if (number == errorNumber) return text;
  }
  return "Unprintable error";
}

void raiseRuntimeError(int errorNumber) { throw RuntimeFailure{errorNumber}; }

void endProgram() { throw ProgramEnding{ProgramEnding::orderly}; }

void endOnBreak() { throw ProgramEnding{ProgramEnding::onBreak}; }

}  // namespace trelkova
