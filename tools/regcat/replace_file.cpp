#include "regcat/replace_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

[[noreturn]] void failOnFile(std::string_view doing, const std::string& path, int error) {
  failData("cannot " + std::string(doing) + " " + path + ": " + std::strerror(error));
}

// The temporary file until it has been renamed; removed if anything fails before.
struct TemporaryFile {
  std::string path;
  int fd = -1;
  bool renamed = false;

  ~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!renamed && !path.empty()) ::unlink(path.c_str());
  }
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void createBeside(TemporaryFile& temp, const std::string& path) {
  const std::string stem = folderOf(path) + "/." + baseNameOf(path) + ".tmp" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + (attempt == 0 ? "" : "-" + std::to_string(attempt));
    temp.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd >= 0) {
      temp.path = std::move(candidate);
      return;
    }
    if (errno != EEXIST) failOnFile("write", path, errno);
  }
  failOnFile("write", path, EEXIST);
}

void writeAll(TemporaryFile& temp, std::span<const std::uint8_t> bytes, WriteCall writeCall, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = writeCall(temp.fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      failOnFile("write", path, errno);
    }
    if (written == 0) failOnFile("write", path, EIO);
    done += static_cast<std::size_t>(written);
  }
}

// Makes the rename itself last through a crash; a file system that cannot sync
// a folder still has the complete file, so a failure here is not reported.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, WriteCall writeCall) {
  TemporaryFile temp;
  createBeside(temp, path);
  writeAll(temp, bytes, writeCall, path);
  if (::fsync(temp.fd) != 0) failOnFile("write", path, errno);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) failOnFile("write", path, errno);
  if (::rename(temp.path.c_str(), path.c_str()) != 0) failOnFile("replace", path, errno);
  temp.renamed = true;
  syncFolder(folderOf(path));
}

void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
  replaceFileContents(path, bytes, &::write);
}

std::string readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failOnFile("read", path, errno);
  std::string content;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      failOnFile("read", path, error);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

}  // namespace trelkova
