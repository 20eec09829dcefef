// The x87 extended format's 80 bits, as both extended types hold them:
// what tests and the differential fuzzer compare.
#pragma once

#include <cstdint>

namespace perudan::arith {

struct ExtBits {
  std::uint64_t significand = 0;    // integer bit explicit, at bit 63
  std::uint16_t sign_exponent = 0;  // sign at bit 15, exponent biased by 16383

  friend bool operator==(ExtBits, ExtBits) = default;
};

inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr int kExponentBias = 16383;

}  // namespace perudan::arith
