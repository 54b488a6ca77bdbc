#pragma once
// For the record-file tests: temporary drive folders, a host seam that fails
// on demand, and the error a call raised.
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "files/host_files.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova::testing {

// The run-time error a call raised; 0 when it returned.
inline int raisedError(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeFailure& failure) {
    return failure.errorNumber;
  }
  return 0;
}

// A data root of its own (the folder of the drive folders), removed at the end.
class DriveFolders {
 public:
  DriveFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelkova-files-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(root_ / "drive_c");
  }
  ~DriveFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DriveFolders(const DriveFolders&) = delete;
  DriveFolders& operator=(const DriveFolders&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path driveC() const { return root_ / "drive_c"; }

  // Writes a file below the root, making its folders.
  void write(const std::filesystem::path& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string read(const std::filesystem::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every path below the root, relative to it, in order.
  std::set<std::string> contents() const {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      paths.insert(std::filesystem::relative(entry.path(), root_).string());
    }
    return paths;
  }

 private:
  std::filesystem::path root_;
};

// Bytes 0, 1, 2, ... of a data file, so that every byte tells its offset.
inline std::string countingBytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i & 0xFF);
  return bytes;
}

enum class HostCall { openDrive, openFolder, listFolder, openFile, createFile, close, seek, read, deviceQuery };

// The real seam, except that each call can be made to fail: failures[call]
// holds the conditions of that call's next uses in order, none letting one
// through to the real host. A failing close still gives the handle back, as
// the host does. Keeps account of the handles that are open.
class FaultyHostFiles : public HostFiles {
 public:
  explicit FaultyHostFiles(HostFiles& real) : real_(real) {}

  std::map<HostCall, std::deque<HostCondition>> failures;
  std::vector<HostAccess> fileAccesses;  // every access openFile was asked for
  int creations = 0;                     // createFile calls that reached the host
  std::set<HostHandle> openHandles;

  bool driveExists(char letter) override { return real_.driveExists(letter); }
  HostResult openDrive(char letter) override {
    if (const HostCondition c = next(HostCall::openDrive); c != kNone) return {0, c};
    return opened(real_.openDrive(letter));
  }
  HostResult openFolder(HostHandle folder, const std::string& name) override {
    if (const HostCondition c = next(HostCall::openFolder); c != kNone) return {0, c};
    return opened(real_.openFolder(folder, name));
  }
  HostListing listFolder(HostHandle folder) override {
    if (const HostCondition c = next(HostCall::listFolder); c != kNone) return {{}, c};
    return real_.listFolder(folder);
  }
  HostResult openFile(HostHandle folder, const std::string& name, HostAccess access) override {
    fileAccesses.push_back(access);
    if (const HostCondition c = next(HostCall::openFile); c != kNone) return {0, c};
    return opened(real_.openFile(folder, name, access));
  }
  HostResult createFile(HostHandle folder, const std::string& name) override {
    if (const HostCondition c = next(HostCall::createFile); c != kNone) return {0, c};
    ++creations;
    return opened(real_.createFile(folder, name));
  }
  HostCondition close(HostHandle handle) override {
    openHandles.erase(handle);
    const HostCondition realCondition = real_.close(handle);
    if (const HostCondition c = next(HostCall::close); c != kNone) return c;
    return realCondition;
  }
  HostResult seek(HostHandle file, std::uint32_t offset) override {
    if (const HostCondition c = next(HostCall::seek); c != kNone) return {0, c};
    return real_.seek(file, offset);
  }
  HostResult read(HostHandle file, std::span<std::uint8_t> buffer) override {
    if (const HostCondition c = next(HostCall::read); c != kNone) return {0, c};
    return real_.read(file, buffer);
  }
  HostResult isCharacterDevice(HostHandle file) override {
    if (const HostCondition c = next(HostCall::deviceQuery); c != kNone) return {0, c};
    return real_.isCharacterDevice(file);
  }

 private:
  static constexpr HostCondition kNone = HostCondition::none;

  HostCondition next(HostCall call) {
    std::deque<HostCondition>& queue = failures[call];
    if (queue.empty()) return kNone;
    const HostCondition condition = queue.front();
    queue.pop_front();
    return condition;
  }
  HostResult opened(HostResult result) {
    if (result.ok()) openHandles.insert(static_cast<HostHandle>(result.value));
    return result;
  }

  HostFiles& real_;
};

}  // namespace trelkova::testing

namespace trelkova {

// gtest prints a condition by its name.
inline void PrintTo(HostCondition condition, std::ostream* out) {
  constexpr const char* kNames[] = {"none",           "notFound",     "folderNotFound",   "alreadyExists",
                                    "noHandle",       "accessDenied", "sharingViolation", "folderFull",
                                    "writeProtected", "unitUnknown",  "driveNotReady",    "unreadableMedium",
                                    "deviceFailure",  "other"};
  *out << kNames[static_cast<int>(condition)];
}

}  // namespace trelkova
