// The extended type on the processor's own x87 format: long double, with
// the faults checked after each operation (the processor's exceptions stay
// masked; a NaN or infinite result tells which fault it was).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/services/extended_bits.h"
#include "platform/services/fault.h"

namespace perudan::arith {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "the hardware extended type needs x87 long double");

class HardwareExt {
 public:
  HardwareExt(float v) : v_(v) {}
  HardwareExt(double v) : v_(v) {}
  HardwareExt(std::int16_t v) : v_(v) {}
  HardwareExt(int v) : v_(v) {}  // integer literals such as 2 and 180

  ExtBits bits() const;
  // Inline, as the operations: every store of a formula narrows.
  double to_double() const {  // rounds to double (for sin, cos, sqrt)
    const double narrowed = static_cast<double>(v_);
    if (std::isinf(narrowed) && std::isfinite(v_)) [[unlikely]]
      raise_fault(Fault::kOverflow);
    return narrowed;
  }
  float to_float() const {  // rounds to float (the checked store)
    // One rounding straight from 64 to 24 significant bits; going through
    // double first could round twice.
    const float narrowed = static_cast<float>(v_);
    if (std::isinf(narrowed) && std::isfinite(v_)) [[unlikely]]
      raise_fault(Fault::kOverflow);
    return narrowed;
  }

  friend HardwareExt operator+(HardwareExt a, HardwareExt b) { return checked(a.v_ + b.v_, a.v_, b.v_, false); }
  friend HardwareExt operator-(HardwareExt a, HardwareExt b) { return checked(a.v_ - b.v_, a.v_, b.v_, false); }
  friend HardwareExt operator*(HardwareExt a, HardwareExt b) { return checked(a.v_ * b.v_, a.v_, b.v_, false); }
  friend HardwareExt operator/(HardwareExt a, HardwareExt b) { return checked(a.v_ / b.v_, a.v_, b.v_, true); }
  // Changing the sign never faults, not even on a NaN.
  friend HardwareExt operator-(HardwareExt a) { return HardwareExt(-a.v_, RawTag{}); }

  // Ordered comparisons: a NaN on either side is an invalid operation.
  friend bool operator<(HardwareExt a, HardwareExt b) {
    ordered(a, b);
    return a.v_ < b.v_;
  }
  friend bool operator>(HardwareExt a, HardwareExt b) {
    ordered(a, b);
    return a.v_ > b.v_;
  }
  friend bool operator<=(HardwareExt a, HardwareExt b) {
    ordered(a, b);
    return a.v_ <= b.v_;
  }
  friend bool operator>=(HardwareExt a, HardwareExt b) {
    ordered(a, b);
    return a.v_ >= b.v_;
  }
  friend bool operator==(HardwareExt a, HardwareExt b) {
    ordered(a, b);
    return a.v_ == b.v_;
  }

 private:
  struct RawTag {};
  HardwareExt(long double v, RawTag) : v_(v) {}

  static HardwareExt checked(long double result, long double a, long double b, bool division) {
    if (!std::isfinite(result)) [[unlikely]]
      check_non_finite(result, a, b, division);
    return HardwareExt(result, RawTag{});
  }
  // Decides whether a NaN or infinite result is a fault; returns if not.
  static void check_non_finite(long double result, long double a, long double b, bool division);

  static void ordered(HardwareExt a, HardwareExt b) {
    if (std::isunordered(a.v_, b.v_)) [[unlikely]]
      raise_fault(Fault::kInvalid);
  }

  long double v_;
};

}  // namespace perudan::arith
