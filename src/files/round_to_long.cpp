#include "files/round_to_long.hpp"

#include <cmath>

#include "runtime/runtime_error.hpp"

namespace trelkova {

std::int32_t roundToLong(double value) {
  if (std::isnan(value)) raiseRuntimeError(errOverflow);
  // Done by hand rather than with the host's rounding mode, which a library
  // could have changed. value - floor(value) is exact for every double.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < -2147483648.0 || rounded > 2147483647.0) raiseRuntimeError(errOverflow);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace trelkova
