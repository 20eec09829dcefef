// The 80-bit extended evaluation of every formula (64-bit significand,
// round to nearest even), and the one checked store into a float.
//
// Formulas see only `Ext`; on x86-64 it wraps long double, and a software
// implementation can replace it for other processors without touching
// them. A constant such as 0.2 enters as a double, then widens: never
// write it as a long double literal.
#pragma once

#include <cfloat>
#include <cstdint>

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

  friend Ext operator+(Ext a, Ext b);
  friend Ext operator-(Ext a, Ext b);
  friend Ext operator*(Ext a, Ext b);
  friend Ext operator/(Ext a, Ext b);
  friend Ext operator-(Ext a);
  friend bool operator<(Ext a, Ext b);
  friend bool operator>(Ext a, Ext b);
  friend bool operator<=(Ext a, Ext b);
  friend bool operator>=(Ext a, Ext b);
  friend bool operator==(Ext a, Ext b);

 private:
  struct RawTag {};
  Ext(long double v, RawTag) : v_(v) {}
  long double v_;
};

// Truncates toward zero to a 64-bit integer, as the coprocessor's integer
// store does; a magnitude of 2^63 or more is the invalid-operation fault.
std::int64_t truncate_to_int64(Ext value);

// The only narrowing point: rounds to the nearest float; a finite value
// beyond the float range is the overflow fault.
void store(float& target, Ext value);

}  // namespace perudan::arith
