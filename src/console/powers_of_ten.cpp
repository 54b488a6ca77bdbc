#include "console/powers_of_ten.hpp"

#include <array>
#include <cstdlib>

namespace trelkova {

namespace {

using PowerRow = std::array<ExtendedFloat, 7>;

// Significand and biased exponent of each power, rounded to nearest even.
// clang-format off
constexpr std::array<PowerRow, 3> kPositivePowers{{
    {{
      {0xA000000000000000, 16386},  // 10^1
      {0xC800000000000000, 16389},  // 10^2
      {0xFA00000000000000, 16392},  // 10^3
      {0x9C40000000000000, 16396},  // 10^4
      {0xC350000000000000, 16399},  // 10^5
      {0xF424000000000000, 16402},  // 10^6
      {0x9896800000000000, 16406},  // 10^7
    }},
    {{
      {0xBEBC200000000000, 16409},  // 10^8
      {0x8E1BC9BF04000000, 16436},  // 10^16
      {0xD3C21BCECCEDA100, 16462},  // 10^24
      {0x9DC5ADA82B70B59E, 16489},  // 10^32
      {0xEB194F8E1AE525FD, 16515},  // 10^40
      {0xAF298D050E4395D7, 16542},  // 10^48
      {0x82818F1281ED44A0, 16569},  // 10^56
    }},
    {{
      {0xC2781F49FFCFA6D5, 16595},  // 10^64
      {0x93BA47C980E98CE0, 16808},  // 10^128
      {0xE070F78D3927556B, 17020},  // 10^192
      {0xAA7EEBFB9DF9DE8E, 17233},  // 10^256
      {0x81842F29F2CCE376, 17446},  // 10^320
      {0xC4C5E310AEF8AA17, 17658},  // 10^384
      {0x957A4AE1EBF7F3D4, 17871},  // 10^448
    }},
}};
// clang-format on

// clang-format off
constexpr std::array<PowerRow, 3> kNegativePowers{{
    {{
      {0xCCCCCCCCCCCCCCCD, 16379},  // 10^-1
      {0xA3D70A3D70A3D70A, 16376},  // 10^-2
      {0x83126E978D4FDF3B, 16373},  // 10^-3
      {0xD1B71758E219652C, 16369},  // 10^-4
      {0xA7C5AC471B478423, 16366},  // 10^-5
      {0x8637BD05AF6C69B6, 16363},  // 10^-6
      {0xD6BF94D5E57A42BC, 16359},  // 10^-7
    }},
    {{
      {0xABCC77118461CEFD, 16356},  // 10^-8
      {0xE69594BEC44DE15B, 16329},  // 10^-16
      {0x9ABE14CD44753B53, 16303},  // 10^-24
      {0xCFB11EAD453994BA, 16276},  // 10^-32
      {0x8B61313BBABCE2C6, 16250},  // 10^-40
      {0xBB127C53B17EC159, 16223},  // 10^-48
      {0xFB158592BE068D2F, 16196},  // 10^-56
    }},
    {{
      {0xA87FEA27A539E9A5, 16170},  // 10^-64
      {0xDDD0467C64BCE4A1, 15957},  // 10^-128
      {0x91FF83775423CC06, 15745},  // 10^-192
      {0xC0314325637A193A, 15532},  // 10^-256
      {0xFD00B897478238D1, 15319},  // 10^-320
      {0xA686E3E8B11B0858, 15107},  // 10^-384
      {0xDB377599B6074245, 14894},  // 10^-448
    }},
}};
// clang-format on

}  // namespace

const ExtendedFloat& tablePowerOfTen(bool negativePower, int place, int digit) {
  return (negativePower ? kNegativePowers : kPositivePowers)[place][digit - 1];
}

ExtendedFloat scaleByPowerOfTen(ExtendedFloat value, int n) {
  const bool negativePower = n < 0;
  int rest = std::abs(n);
  if (rest > 511) rest = 511;
  const auto& table = negativePower ? kNegativePowers : kPositivePowers;
  for (int place = 0; place < 3 && rest != 0; ++place, rest >>= 3) {
    const int digit = rest & 7;
    if (digit != 0) value = multiply(value, table[place][digit - 1]);
  }
  return value;
}

}  // namespace trelkova
