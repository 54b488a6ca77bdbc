// readRecord on arbitrary file contents, record lengths, record numbers and
// read lengths, through the file table over real host files in a temporary
// drive folder. Each read gives the bytes of its slot with the part beyond the
// end of the file as zeros, or exactly the error its arguments call for (63,
// 52 or 59, in that order of checks), leaving the buffer alone. The file is
// unchanged afterwards, nothing else appears in the folder and no host
// handle is left open.
//
// Input: the record length (a choice byte, then one or two bytes), the file
// number to open, the number of reads, each read as file number, record
// number and length (a choice byte, then the value); the rest is the file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/record_files.hpp"
#include "fuzz_support.hpp"
#include "host/posix_host_files.hpp"
#include "runtime/runtime_error.hpp"

namespace {

namespace fs = std::filesystem;
using trelkova::fuzzing::ByteReader;

constexpr const char* kFileName = "RECORDS.DAT";

// The data root with its drive C: folder, made once and removed at exit.
struct DriveFolder {
  std::string root;
  std::string drive;
  DriveFolder() {
    std::string pattern = (fs::temp_directory_path() / "trelkova-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    drive = root + "/drive_c";
    fs::create_directory(drive);
  }
  ~DriveFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

DriveFolder& driveFolder() {
  static DriveFolder folder;
  return folder;
}

std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) std::abort();
}

int openHandles() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

int folderEntries(const std::string& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

// Mostly values near the slots of the file, sometimes any at all.
std::int32_t recordNumberFrom(ByteReader& input, std::size_t slots) {
  const std::uint8_t choice = input.byte();
  if (choice % 4 == 0) return static_cast<std::int32_t>(input.u32());
  return static_cast<std::int32_t>(input.byte() % (slots + 3)) - 1;
}

// A record is at most 65535 bytes, the unsigned 16-bit size.
int lengthFrom(ByteReader& input, int recordLength) {
  const std::uint8_t choice = input.byte();
  if (choice % 4 == 0) return input.u16();
  return static_cast<int>(input.u16() % static_cast<unsigned>(recordLength + 2));
}

int recordLengthFrom(ByteReader& input) {
  const std::uint8_t choice = input.byte();
  if (choice % 4 == 0) return static_cast<std::int16_t>(input.u16());
  return 1 + input.byte() % 64;
}

// What the read must give: an error number, or the bytes.
struct Expected {
  int error = 0;
  std::string bytes;
};

Expected expectedRead(const std::string& contents, int boundNumber, int recordLength, int fileNumber,
                      std::int32_t recordNumber, int length) {
  if (recordNumber < 1) return {trelkova::errBadRecordNumber, {}};
  if (fileNumber != boundNumber) return {trelkova::errBadFileNameOrNumber, {}};
  if (length > recordLength) return {trelkova::errBadRecordLength, {}};
  const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * static_cast<std::uint64_t>(recordLength);
  if (offset > std::numeric_limits<std::uint32_t>::max()) return {trelkova::errBadRecordNumber, {}};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (offset < contents.size()) {
    const std::size_t available = std::min<std::size_t>(bytes.size(), contents.size() - offset);
    std::memcpy(bytes.data(), contents.data() + offset, available);
  }
  return {0, bytes};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DriveFolder& folder = driveFolder();
  const std::string path = folder.drive + "/" + kFileName;
  const int handlesBefore = openHandles();

  ByteReader input(data, size);
  const int givenLength = recordLengthFrom(input);
  const int fileNumber = input.byte();
  const int reads = input.byte() % 16;
  struct Read {
    int fileNumber;
    std::int32_t recordNumber;
    int length;
  };
  // The reads are taken before the file, which is the rest of the input; the
  // slot choice is made against an estimate of the file's size.
  const int recordLength = givenLength == -1 ? trelkova::kDefaultRecordLength : givenLength;
  const std::size_t roughSlots = recordLength > 0 ? input.left() / static_cast<std::size_t>(recordLength) : 0;
  std::vector<Read> plan;
  for (int i = 0; i < reads; ++i) {
    const std::uint8_t numberChoice = input.byte();
    const int number = numberChoice % 8 == 0 ? numberChoice : fileNumber;
    const std::int32_t recordNumber = recordNumberFrom(input, roughSlots);
    plan.push_back({number, recordNumber, lengthFrom(input, recordLength > 0 ? recordLength : 1)});
  }
  const std::string contents(input.rest());
  writeWhole(path, contents);

  {
    trelkova::PosixHostFiles host(folder.root);
    trelkova::FileTable table(host);
    int openError = 0;
    try {
      table.openRecordFile(std::string("C:\\") + kFileName, fileNumber, givenLength, trelkova::kRecordAccessMode);
    } catch (const trelkova::RuntimeFailure& failure) {
      openError = failure.errorNumber;
    }
    if (fileNumber == 0) {
      FUZZ_CHECK(openError == trelkova::errBadFileNameOrNumber);
    } else if (recordLength <= 0) {
      FUZZ_CHECK(openError == trelkova::errIllegalFunctionCall);
    } else {
      FUZZ_CHECK(openError == 0);
    }

    for (const Read& read : plan) {
      if (openError != 0) break;
      const Expected expected =
          expectedRead(contents, fileNumber, recordLength, read.fileNumber, read.recordNumber, read.length);
      // A block of exactly the read's size (at least one byte to hold the
      // marks), so that a write past it is caught.
      const std::size_t blockSize = read.length > 0 ? static_cast<std::size_t>(read.length) : 1;
      const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[blockSize]);
      std::memset(block.get(), 0xA5, blockSize);
      int error = 0;
      try {
        table.readRecord(read.fileNumber, read.recordNumber,
                         std::span(block.get(), static_cast<std::size_t>(read.length)));
      } catch (const trelkova::RuntimeFailure& failure) {
        error = failure.errorNumber;
      }
      FUZZ_CHECK(error == expected.error);
      if (error == 0) {
        FUZZ_CHECK(std::memcmp(block.get(), expected.bytes.data(), expected.bytes.size()) == 0);
      } else {
        for (std::size_t i = 0; i < blockSize; ++i) FUZZ_CHECK(static_cast<unsigned char>(block[i]) == 0xA5);
      }
    }
  }

  FUZZ_CHECK(readWhole(path) == contents);
  FUZZ_CHECK(folderEntries(folder.drive) == 1);
  FUZZ_CHECK(openHandles() == handlesBefore);
  return 0;
}
