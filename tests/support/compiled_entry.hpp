#pragma once
// A compiled terminfo entry for tests: compiled from the system's source of an
// entry by the system's own tools, with the places of its sections, so that a
// test can corrupt one field and nothing else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace trelkova::testing {

// The places (byte offsets) of a compiled entry's sections.
struct CompiledEntryLayout {
  std::size_t stringOffsets = 0;  // the standard strings' offsets
  std::size_t stringTable = 0;
  std::size_t tableSize = 0;
  std::size_t extendedHeader = 0;  // the file's size where there is none
  std::size_t extendedValueOffsets = 0;
  std::size_t extendedNameOffsets = 0;
  std::size_t extendedTable = 0;
  std::size_t extendedTableSize = 0;
};

inline int shortAt(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8)));
}

inline void putShort(std::string& b, std::size_t at, int value) {
  b[at] = static_cast<char>(value & 0xFF);
  b[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline CompiledEntryLayout layoutOf(const std::string& b) {
  CompiledEntryLayout l;
  const std::size_t numberSize = shortAt(b, 0) == 0432 ? 2 : 4;
  const auto names = static_cast<std::size_t>(shortAt(b, 2));
  const auto booleans = static_cast<std::size_t>(shortAt(b, 4));
  const auto numbers = static_cast<std::size_t>(shortAt(b, 6));
  const auto strings = static_cast<std::size_t>(shortAt(b, 8));
  l.tableSize = static_cast<std::size_t>(shortAt(b, 10));
  std::size_t at = 12 + names + booleans;
  at += at % 2;
  l.stringOffsets = at + numbers * numberSize;
  l.stringTable = l.stringOffsets + strings * 2;
  at = l.stringTable + l.tableSize;
  at += at % 2;
  l.extendedHeader = at;
  if (at + 10 > b.size()) return l;
  const auto extBooleans = static_cast<std::size_t>(shortAt(b, at));
  const auto extNumbers = static_cast<std::size_t>(shortAt(b, at + 2));
  const auto extStrings = static_cast<std::size_t>(shortAt(b, at + 4));
  l.extendedTableSize = static_cast<std::size_t>(shortAt(b, at + 8));
  at += 10 + extBooleans;
  at += extBooleans % 2;
  l.extendedValueOffsets = at + extNumbers * numberSize;
  l.extendedNameOffsets = l.extendedValueOffsets + extStrings * 2;
  l.extendedTable = l.extendedNameOffsets + (extBooleans + extNumbers + extStrings) * 2;
  return l;
}

// Compiles the system's entry `name` into the terminfo folder `folder` (with
// the extended capabilities), its source first changed by the sed script
// (empty: unchanged). Returns the compiled file's path; empty on failure.
inline std::string compileEntry(const std::string& name, const std::filesystem::path& folder,
                                const std::string& sedScript = {}) {
  const std::filesystem::path source = folder / (name + ".src");
  std::string command = "infocmp -x " + name;
  if (!sedScript.empty()) command += " | sed '" + sedScript + "'";
  command += " > '" + source.string() + "' 2>/dev/null && tic -x -o '" + folder.string() + "' '" + source.string() +
             "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  const std::filesystem::path compiled = folder / name.substr(0, 1) / name;
  return std::filesystem::exists(compiled) ? compiled.string() : std::string();
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void replaceFile(const std::string& path, const std::string& bytes) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace trelkova::testing
