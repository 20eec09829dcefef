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
  const E product = E(wv) * numerator;
  // The 64-bit integer store's range; a NaN faults in the comparison.
  if (!(product < 0x1p63 && product > -0x1p63)) arith::raise_fault(arith::Fault::kInvalid);
  const E quotient = product / denominator;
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
