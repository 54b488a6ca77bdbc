#pragma once
#include <cstdint>

namespace trelkova {

// The nearest 32-bit integer, a value halfway between two going to the even
// one (2.5 gives 2, -2.5 gives -2); raises 6 for a result outside 32 bits
// and for a value that is not a number.
std::int32_t roundToLong(double value);

}  // namespace trelkova
