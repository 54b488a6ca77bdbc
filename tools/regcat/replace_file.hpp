#pragma once
// Replacing a file whole: the new content goes to a temporary file beside it,
// is synced to the disk and then renamed over the old one, so the file holds
// either its old content or all of the new, never a part.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace trelkova {

// The call that writes to the temporary file; tests put one here that fails part-way.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// Fails with exit status 1 when anything goes wrong; the temporary file is then removed.
void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, WriteCall writeCall);
void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

// The whole content of a file; fails with exit status 1 when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace trelkova
