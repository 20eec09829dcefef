#include "platform/services/extended_hardware.h"

#include <cstring>

namespace perudan::arith {

void HardwareExt::check_non_finite(long double result, long double a, long double b, bool division) {
  // A NaN operand passes quietly, as on the coprocessor; only a NaN made
  // here (inf × 0, inf − inf, 0 ÷ 0, inf ÷ inf) is invalid.
  if (std::isnan(result)) {
    if (!std::isnan(a) && !std::isnan(b)) raise_fault(Fault::kInvalid);
    return;
  }
  // An infinity already among the operands carries on (inf ÷ 0 included).
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  raise_fault(division && b == 0 ? Fault::kDivideByZero : Fault::kOverflow);
}

ExtBits HardwareExt::bits() const {
  // The 80 bits are the first ten bytes, significand first (little-endian).
  ExtBits bits;
  std::memcpy(&bits.significand, &v_, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&v_) + sizeof bits.significand,
              sizeof bits.sign_exponent);
  return bits;
}

}  // namespace perudan::arith
