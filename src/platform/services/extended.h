// The 80-bit extended evaluation of every formula (64-bit significand,
// round to nearest even), and the one checked store into a float.
//
// Formulas see only `Ext`; on x86-64 it wraps long double, and a software
// implementation can replace it for other processors without touching
// them. A constant such as 0.2 enters as a double, then widens: never
// write it as a long double literal (there is no constructor for one, so
// the compiler refuses it).
//
// The coprocessor ran with the invalid-operation, division-by-zero and
// overflow exceptions unmasked, so each operation checks its result and
// raises the fault at once; underflow and inexact results pass silently.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/services/fault.h"

namespace perudan::arith {

static_assert(LDBL_MANT_DIG == 64, "perudan needs the x87 80-bit extended format for long double");

class Ext {
 public:
  Ext(float v) : v_(v) {}
  Ext(double v) : v_(v) {}
  Ext(std::int16_t v) : v_(v) {}
  Ext(int v) : v_(v) {}  // integer literals such as 2 and 180

  long double raw() const { return v_; }
  double to_double() const;  // rounds to double (for sin, cos, sqrt)

  friend Ext operator+(Ext a, Ext b) { return checked(a.v_ + b.v_, a.v_, b.v_, false); }
  friend Ext operator-(Ext a, Ext b) { return checked(a.v_ - b.v_, a.v_, b.v_, false); }
  friend Ext operator*(Ext a, Ext b) { return checked(a.v_ * b.v_, a.v_, b.v_, false); }
  friend Ext operator/(Ext a, Ext b) { return checked(a.v_ / b.v_, a.v_, b.v_, true); }
  // Changing the sign never faults, not even on a NaN.
  friend Ext operator-(Ext a) { return Ext(-a.v_, RawTag{}); }

  // Ordered comparisons: a NaN on either side is an invalid operation.
  friend bool operator<(Ext a, Ext b) {
    ordered(a, b);
    return a.v_ < b.v_;
  }
  friend bool operator>(Ext a, Ext b) {
    ordered(a, b);
    return a.v_ > b.v_;
  }
  friend bool operator<=(Ext a, Ext b) {
    ordered(a, b);
    return a.v_ <= b.v_;
  }
  friend bool operator>=(Ext a, Ext b) {
    ordered(a, b);
    return a.v_ >= b.v_;
  }
  friend bool operator==(Ext a, Ext b) {
    ordered(a, b);
    return a.v_ == b.v_;
  }

 private:
  struct RawTag {};
  Ext(long double v, RawTag) : v_(v) {}

  static Ext checked(long double result, long double a, long double b, bool division) {
    if (!std::isfinite(result)) [[unlikely]]
      check_non_finite(result, a, b, division);
    return Ext(result, RawTag{});
  }
  // Decides whether a NaN or infinite result is a fault; returns if not.
  static void check_non_finite(long double result, long double a, long double b, bool division);

  static void ordered(Ext a, Ext b) {
    if (std::isunordered(a.v_, b.v_)) [[unlikely]]
      raise_fault(Fault::kInvalid);
  }

  long double v_;
};

// The invalid-operation fault for a value the coprocessor's 64-bit integer
// store refuses: a magnitude of 2^63 or more, or a NaN.
void check_int64_range(Ext value);

// Truncates toward zero to a 64-bit integer, as the coprocessor's integer
// store does, after check_int64_range.
[[nodiscard]] std::int64_t truncate_to_int64(Ext value);

// The only narrowing point: rounds to the nearest float; a finite value
// beyond the float range is the overflow fault. An infinity stores as is.
void store(float& target, Ext value);

}  // namespace perudan::arith
