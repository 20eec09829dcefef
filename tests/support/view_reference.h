// The view conversion worked out in an extended type, step by step as the
// coprocessor did it, for the tests and fuzz targets of the graphics
// services' integer one: wv * numerator / denominator, truncated toward
// zero and saturated to 16 bits.
#pragma once

#include <cstdint>

#include "platform/services/fault.h"

namespace perudan::test_support {

template <class E>
std::int16_t reference_view_to_pixel(double wv, int numerator, int denominator) {
  const E quotient = E(wv) * numerator / denominator;
  // The 64-bit integers' range, which the truncated quotient must lie in
  // (from 2^63 on an extended value is an integer); a NaN faults in the
  // comparison.
  if (!(quotient < 0x1p63 && quotient >= -0x1p63)) arith::raise_fault(arith::Fault::kInvalid);
  if (quotient >= 32767) return 32767;
  if (quotient <= -32768) return -32768;
  const bool negative = quotient < 0;
  const E magnitude = negative ? -quotient : quotient;
  // The nearest double truncates to the same integer, or to the next one
  // when it rounds up onto it.
  int truncated = static_cast<int>(magnitude.to_double());
  if (E(truncated) > magnitude) --truncated;
  return static_cast<std::int16_t>(negative ? -truncated : truncated);
}

}  // namespace perudan::test_support
