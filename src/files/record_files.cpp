#include "files/record_files.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "console/text.hpp"
#include "files/file_name.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

// ---- What a host failure means --------------------------------------------

// The hardware-level conditions: they end any step at once with their own
// error, never retried. 0 for every other condition.
int criticalError(HostCondition condition) {
  switch (condition) {
    case HostCondition::writeProtected:
    case HostCondition::sharingViolation:
      return errPermissionDenied;
    case HostCondition::unitUnknown:
      return errDeviceUnavailable;
    case HostCondition::driveNotReady:
      return errDiskNotReady;
    case HostCondition::unreadableMedium:
      return errDiskMediaError;
    case HostCondition::deviceFailure:
      return errDeviceIoError;
    default:
      return 0;
  }
}

// A failure of a step: its critical error, else the step's own.
[[noreturn]] void raiseHostFailure(HostCondition condition, int stepError) {
  const int critical = criticalError(condition);
  raiseRuntimeError(critical != 0 ? critical : stepError);
}

// A failure on the way down to the file's folder. notFoundError: 68 for the
// drive's own folder, 76 below it.
[[noreturn]] void raiseFolderFailure(HostCondition condition, int notFoundError) {
  switch (condition) {
    case HostCondition::notFound:
    case HostCondition::folderNotFound:
      raiseRuntimeError(notFoundError);
    case HostCondition::noHandle:
      raiseRuntimeError(errTooManyFiles);
    default:
      raiseHostFailure(condition, errPathFileAccessError);
  }
}

// What creating or opening the file itself makes of the conditions both
// judge alike; 0 for the rest.
int fileOpenError(HostCondition condition) {
  switch (condition) {
    case HostCondition::notFound:
      return errFileNotFound;
    case HostCondition::folderNotFound:
      return errPathNotFound;
    case HostCondition::noHandle:
      return errTooManyFiles;
    default:
      return 0;
  }
}

// A failed open of the file itself, once the retries are spent. It can only
// miss the file after creating it.
[[noreturn]] void raiseOpenFailure(HostCondition condition) {
  if (const int error = fileOpenError(condition); error != 0) raiseRuntimeError(error);
  raiseHostFailure(condition, errPathFileAccessError);
}

// ---- Finding and opening the file ------------------------------------------

// Gives a host handle back when the open is abandoned half way.
class HandleGuard {
 public:
  HandleGuard(HostFiles& host, HostHandle handle) : host_(host), handle_(handle) {}
  ~HandleGuard() {
    if (handle_ >= 0) host_.close(handle_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;

  HostHandle get() const { return handle_; }
  void reset(HostHandle handle) {
    if (handle_ >= 0) host_.close(handle_);
    handle_ = handle;
  }
  HostHandle release() { return std::exchange(handle_, -1); }

 private:
  HostFiles& host_;
  HostHandle handle_;
};

// A host name that matches the resolved one but for letter case; the first
// in byte order when the folder holds several.
std::optional<std::string> findIgnoringCase(HostFiles& host, HostHandle folder, const Text& name) {
  HostListing listing = host.listFolder(folder);
  if (listing.condition != HostCondition::none) raiseFolderFailure(listing.condition, errPathNotFound);
  std::optional<std::string> match;
  for (std::string& candidate : listing.names) {
    if (textEqualsIgnoringCase(candidate, name) && (!match || candidate < *match)) match = std::move(candidate);
  }
  return match;
}

// The exact name first, then a match but for letter case.
HostHandle openFolderIgnoringCase(HostFiles& host, HostHandle parent, const Text& name) {
  HostResult folder = host.openFolder(parent, name);
  if (folder.condition == HostCondition::notFound) {
    if (const auto match = findIgnoringCase(host, parent, name)) folder = host.openFolder(parent, *match);
  }
  if (!folder.ok()) raiseFolderFailure(folder.condition, errPathNotFound);
  return static_cast<HostHandle>(folder.value);
}

struct HostOpen {
  HostResult result;
  HostAccess access = HostAccess::readWrite;
  bool missing() const { return result.condition == HostCondition::notFound; }
};

bool isDenied(HostCondition condition, HostAccess access) {
  // Opening for writing writes nothing yet, so a read-only medium only
  // denies this access; reading it is still allowed.
  return condition == HostCondition::accessDenied ||
         (condition == HostCondition::writeProtected && access != HostAccess::readOnly);
}

// Read-write, and when that is denied write-only, then read-only; the first
// that succeeds gives the access.
HostOpen openInFirstAccess(HostFiles& host, HostHandle folder, const std::string& name) {
  HostOpen open;
  for (const HostAccess access : {HostAccess::readWrite, HostAccess::writeOnly, HostAccess::readOnly}) {
    open = HostOpen{host.openFile(folder, name, access), access};
    if (open.result.ok() || !isDenied(open.result.condition, access)) break;
  }
  return open;
}

// A missing file is made empty, with normal attributes, and closed again.
void createEmptyFile(HostFiles& host, HostHandle folder, const std::string& name) {
  const HostResult created = host.createFile(folder, name);
  if (created.ok()) {
    const HostCondition closed = host.close(static_cast<HostHandle>(created.value));
    if (closed != HostCondition::none) raiseHostFailure(closed, errPathFileAccessError);
    return;
  }
  const HostCondition condition = created.condition;
  // Made by someone else in the meantime: it is there to be opened.
  if (condition == HostCondition::alreadyExists) return;
  if (const int critical = criticalError(condition); critical != 0) raiseRuntimeError(critical);
  if (const int error = fileOpenError(condition); error != 0) raiseRuntimeError(error);
  // Denied: for want of room in the folder, or the host has not said why,
  // unless the permissions refuse it.
  raiseRuntimeError(condition == HostCondition::accessDenied ? errPathFileAccessError : errTooManyFiles);
}

// Walks from the drive's folder down to the file, one component at a time,
// and opens it; nothing is created unless every folder is there.
HostOpen openOrCreate(HostFiles& host, const ResolvedName& name) {
  const HostResult drive = host.openDrive(name.drive);
  if (!drive.ok()) raiseFolderFailure(drive.condition, errDeviceUnavailable);
  HandleGuard folder(host, static_cast<HostHandle>(drive.value));
  for (const Text& component : name.folders) {
    folder.reset(openFolderIgnoringCase(host, folder.get(), component));
  }

  HostOpen open = openInFirstAccess(host, folder.get(), name.fileName);
  if (open.missing()) {
    if (const auto match = findIgnoringCase(host, folder.get(), name.fileName)) {
      open = openInFirstAccess(host, folder.get(), *match);
    }
  }
  if (open.missing()) {
    createEmptyFile(host, folder.get(), name.fileName);
    open = openInFirstAccess(host, folder.get(), name.fileName);
  }
  if (!open.result.ok()) raiseOpenFailure(open.result.condition);
  return open;
}

bool isFileNumber(int fileNumber) { return fileNumber >= 1 && fileNumber <= 255; }

}  // namespace

// ---- The file table --------------------------------------------------------

FileTable::FileTable(HostFiles& host) : host_(host) {}

FileTable::~FileTable() {
  for (int fileNumber = 1; fileNumber <= 255; ++fileNumber) closeBound(fileNumber);
}

// The checks keep their order because a call with several faults raises the
// error of the first: the number's range and an empty name come before the
// name is resolved, but number 0 only after it, so that 0 with a bad name
// gives the name's error (64 or 68), not 52. All come before anything is
// opened or created, so a refused call leaves no file behind.
void FileTable::openRecordFile(TextView name, int fileNumber, int recordLength, int mode) {
  if (fileNumber < 0 || fileNumber > 255) raiseRuntimeError(errBadFileNameOrNumber);
  if (name.empty()) raiseRuntimeError(errBadFileNameOrNumber);
  const ResolvedName resolved = resolveFileName(name, host_);
  if (fileNumber == 0) raiseRuntimeError(errBadFileNameOrNumber);
  if (files_[fileNumber]) raiseRuntimeError(errFileAlreadyOpen);
  if (recordLength == -1) recordLength = kDefaultRecordLength;
  if (recordLength <= 0 || recordLength > std::numeric_limits<std::int16_t>::max()) {
    raiseRuntimeError(errIllegalFunctionCall);
  }
  if (mode != kRecordAccessMode) raiseRuntimeError(errIllegalFunctionCall);

  const HostOpen open = openOrCreate(host_, resolved);
  HandleGuard handle(host_, static_cast<HostHandle>(open.result.value));

  std::unique_ptr<RecordFile> file;
  try {
    file = std::make_unique<RecordFile>(RecordFile{static_cast<std::uint8_t>(fileNumber), resolved.path, handle.get(),
                                                   static_cast<std::int16_t>(recordLength), open.access});
  } catch (const std::bad_alloc&) {
    raiseRuntimeError(errOutOfMemory);
  }

  // A character device would be set to untranslated transfer here; the host
  // never translates, so only the question itself can fail.
  const HostResult device = host_.isCharacterDevice(handle.get());
  if (!device.ok()) raiseHostFailure(device.condition, errDeviceIoError);

  handle.release();
  files_[fileNumber] = std::move(file);
}

// The record number is checked first: a record number below 1 is error 63
// even on a number that is not bound.
void FileTable::readRecord(int fileNumber, std::int32_t recordNumber, std::span<std::uint8_t> record) {
  if (recordNumber < 1) raiseRuntimeError(errBadRecordNumber);
  const RecordFile* file = boundFile(fileNumber);
  if (file == nullptr) raiseRuntimeError(errBadFileNameOrNumber);
  if (record.size() > static_cast<std::size_t>(file->recordLength)) raiseRuntimeError(errBadRecordLength);

  const std::uint64_t offset =
      static_cast<std::uint64_t>(recordNumber - 1) * static_cast<std::uint64_t>(file->recordLength);
  if (offset > std::numeric_limits<std::uint32_t>::max()) raiseRuntimeError(errBadRecordNumber);
  const HostResult seek = host_.seek(file->handle, static_cast<std::uint32_t>(offset));
  if (!seek.ok()) raiseHostFailure(seek.condition, errBadRecordNumber);

  std::span<std::uint8_t> left = record;
  while (!left.empty()) {
    const HostResult read = host_.read(file->handle, left);
    if (!read.ok()) raiseHostFailure(read.condition, errPathFileAccessError);
    if (read.value <= 0) break;  // the end of the file
    left = left.subspan(std::min(static_cast<std::size_t>(read.value), left.size()));
  }
  // The slot lies partly or wholly beyond the end of the file.
  std::fill(left.begin(), left.end(), std::uint8_t{0});
}

void FileTable::closeFile(std::initializer_list<int> fileNumbers) {
  if (fileNumbers.size() == 0) {
    closeAllFiles();
    return;
  }
  for (const int fileNumber : fileNumbers) {
    const HostCondition closed = closeBound(fileNumber);
    if (closed != HostCondition::none) raiseHostFailure(closed, errPathFileAccessError);
  }
}

void FileTable::closeAllFiles() {
  // Every file is closed even when one of them fails; the first failure counts.
  HostCondition firstFailure = HostCondition::none;
  for (int fileNumber = 1; fileNumber <= 255; ++fileNumber) {
    const HostCondition closed = closeBound(fileNumber);
    if (firstFailure == HostCondition::none) firstFailure = closed;
  }
  if (firstFailure != HostCondition::none) raiseHostFailure(firstFailure, errPathFileAccessError);
}

bool FileTable::isBound(int fileNumber) const { return boundFile(fileNumber) != nullptr; }

const RecordFile* FileTable::boundFile(int fileNumber) const {
  return isFileNumber(fileNumber) ? files_[fileNumber].get() : nullptr;
}

HostCondition FileTable::closeBound(int fileNumber) {
  if (!isBound(fileNumber)) return HostCondition::none;
  // The number is free whatever the host says: its handle is gone either way.
  const std::unique_ptr<RecordFile> file = std::move(files_[fileNumber]);
  return host_.close(file->handle);
}

}  // namespace trelkova
