#pragma once
// The soundness of a compiled terminfo entry (term(5): the legacy format and
// the extended-number one, with the extended capabilities after them), checked
// before the terminfo library reads it. The library trusts the file: a name
// without its NUL, or an offset past the string table, ends in a crash inside
// it, or in its complaint written on the terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace trelkova {

// The largest entry the terminfo library reads whole.
inline constexpr std::size_t kLargestCompiledEntry = 32768;

// Empty where the entry is sound; otherwise what is wrong with it.
std::string compiledEntryFault(std::string_view bytes);

}  // namespace trelkova
