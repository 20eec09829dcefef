// The extended type in software, bit for bit the x87 format and its
// results on any processor: a 64-bit significand with an explicit integer
// bit and a 15-bit exponent, round to nearest even, gradual underflow,
// signed zeros, infinities and quiet NaNs, computed with exact integer
// arithmetic only. Its faults are the hardware type's: invalid operation,
// division by zero and overflow are raised at once, underflow and inexact
// results pass.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/services/bit_copy.h"
#include "platform/services/extended_bits.h"

namespace perudan::arith {

class SoftwareExt {
 public:
  // Nearly every float the program widens is normal: those inline.
  SoftwareExt(float v) {
    const auto b = bit_copy<std::uint32_t>(v);
    const unsigned biased = (b >> 23) & 0xff;
    if (biased - 1 < 0xfe) [[likely]] {
      // Shifted up 40 places the fraction lands below bit 63, and only the
      // exponent's lowest bit (set or not) reaches bit 63: the integer bit
      // is set over it.
      bits_ = {std::uint64_t{b} << 40 | std::uint64_t{1} << 63,
               static_cast<std::uint16_t>(((b >> 16) & kSignBit) | (biased - 127 + kExponentBias))};
    } else {
      bits_ = widen_rare(b);
    }
  }
  SoftwareExt(double v);
  constexpr SoftwareExt(std::int16_t v) : SoftwareExt(static_cast<int>(v)) {}
  // Integer literals such as 2 and 180; in the header, so that they fold.
  constexpr SoftwareExt(int v) : bits_(from_int(v)) {}

  ExtBits bits() const { return bits_; }
  // One rounding straight from 64 significant bits; inline for the usual
  // values, as every store of a formula narrows.
  double to_double() const {  // rounds to double (for sin, cos, sqrt)
    if (const auto narrowed = narrow_usual<std::uint64_t, 53, 1023>()) [[likely]]
      return bit_copy<double>(narrowed);
    return to_double_rare();
  }
  float to_float() const {  // rounds to float (the checked store)
    if (const auto narrowed = narrow_usual<std::uint32_t, 24, 127>()) [[likely]]
      return bit_copy<float>(narrowed);
    return to_float_rare();
  }

  friend SoftwareExt operator+(SoftwareExt a, SoftwareExt b) { return add(a, b, false); }
  friend SoftwareExt operator-(SoftwareExt a, SoftwareExt b) { return add(a, b, true); }
  friend SoftwareExt operator*(SoftwareExt a, SoftwareExt b);
  friend SoftwareExt operator/(SoftwareExt a, SoftwareExt b);
  // Changing the sign never faults, not even on a NaN.
  friend SoftwareExt operator-(SoftwareExt a) {
    a.bits_.sign_exponent ^= kSignBit;
    return a;
  }

  // Ordered comparisons: a NaN on either side is an invalid operation.
  friend bool operator<(SoftwareExt a, SoftwareExt b) { return compare(a, b) < 0; }
  friend bool operator>(SoftwareExt a, SoftwareExt b) { return compare(a, b) > 0; }
  friend bool operator<=(SoftwareExt a, SoftwareExt b) { return compare(a, b) <= 0; }
  friend bool operator>=(SoftwareExt a, SoftwareExt b) { return compare(a, b) >= 0; }
  friend bool operator==(SoftwareExt a, SoftwareExt b) { return compare(a, b) == 0; }

 private:

  explicit SoftwareExt(ExtBits bits) : bits_(bits) {}
  static constexpr ExtBits from_int(int v) {
    if (v == 0) return {};
    const std::uint64_t magnitude = v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : std::uint64_t(v);
    const int shift = std::countl_zero(magnitude);
    return {magnitude << shift, static_cast<std::uint16_t>((v < 0 ? kSignBit : 0) | (63 - shift + kExponentBias))};
  }
  // Floats that are not normal: zeros, subnormals, infinities and NaNs.
  static ExtBits widen_rare(std::uint32_t float_bits);
  // Of a normal number inside the normal range of an IEEE format with
  // `precision` significant bits and exponents from 1 - max_exponent to
  // max_exponent - 1 (one below the largest, so that rounding up cannot
  // overflow), its bits rounded to nearest even in one word; 0 for any
  // other value.
  template <class Bits, int precision, int max_exponent>
  Bits narrow_usual() const {
    const int exponent = (bits_.sign_exponent & ~kSignBit) - kExponentBias;
    if (unsigned(exponent + max_exponent - 1) >= unsigned(2 * max_exponent - 1) || !(bits_.significand >> 63))
      return 0;
    constexpr int dropped = 64 - precision;
    const std::uint64_t rest = bits_.significand & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    // The leading bit adds one to the exponent field, and a carry out of
    // the significand one more.
    Bits narrowed = (Bits(exponent + max_exponent - 1) << (precision - 1)) + Bits(bits_.significand >> dropped);
    // Up when the rest is above half, or half and the kept bits odd.
    narrowed += (rest + (narrowed & 1) + (half - 1)) >> dropped;
    return narrowed | Bits(bits_.sign_exponent & kSignBit) << (8 * sizeof(Bits) - 16);
  }
  double to_double_rare() const;
  float to_float_rare() const;
  static SoftwareExt add(SoftwareExt a, SoftwareExt b, bool subtract);
  // An operand not normal: zeros, subnormals, infinities and NaNs.
  static SoftwareExt add_special(SoftwareExt a, SoftwareExt b, bool subtract);
  static SoftwareExt multiply_special(SoftwareExt a, SoftwareExt b);
  static SoftwareExt divide_special(SoftwareExt a, SoftwareExt b);
  // -1, 0 or 1; faults on a NaN.
  static int compare(SoftwareExt a, SoftwareExt b);

  ExtBits bits_;
};

}  // namespace perudan::arith
