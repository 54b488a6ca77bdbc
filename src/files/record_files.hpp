#pragma once
// Record files: binary files of fixed-length record slots, opened under a
// file number 1..255, read one record at a time by record number, closed
// singly or all at once. Every failure raises its run-time error.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "console/text.hpp"
#include "files/host_files.hpp"
#include "files/round_to_long.hpp"

namespace trelkova {

// The mode code of record access, the only mode there is.
inline constexpr int kRecordAccessMode = 4;
// The record length of a file opened without one.
inline constexpr int kDefaultRecordLength = 128;

struct RecordFile {
  std::uint8_t fileNumber = 0;  // 1..255
  Text path;                    // the resolved full name, "C:\TRELKOVA\FXDICREG.DAT"
  HostHandle handle = -1;
  std::int16_t recordLength = kDefaultRecordLength;  // bytes per slot, 1..32767
  HostAccess access = HostAccess::readWrite;         // what the open obtained
};

class FileTable {
 public:
  explicit FileTable(HostFiles& host);
  ~FileTable();  // closes what is still open
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Binds fileNumber to the named file, created empty when it is missing.
  // recordLength -1 means not given (128).
  void openRecordFile(TextView name, int fileNumber, int recordLength, int mode);
  // Fills record with the first record.size() bytes of slot recordNumber
  // (counted from 1); what lies beyond the end of the file arrives as zero
  // bytes.
  void readRecord(int fileNumber, std::int32_t recordNumber, std::span<std::uint8_t> record);
  // Closes the numbers that are bound, in order; an empty list closes all.
  void closeFile(std::initializer_list<int> fileNumbers);
  void closeAllFiles();

  bool isBound(int fileNumber) const;
  // The file bound to fileNumber, nullptr when the number is free.
  const RecordFile* boundFile(int fileNumber) const;

 private:
  // Frees the number and gives back its handle: what the host's close came to.
  HostCondition closeBound(int fileNumber);

  HostFiles& host_;
  std::array<std::unique_ptr<RecordFile>, 256> files_;  // index 0 never bound
};

}  // namespace trelkova
