#include "platform/format_float.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace perudan::platform {

namespace {

constexpr int kSignificantDigits = 16;
constexpr int kDecimals = 6;
constexpr std::uint64_t kLowest16Digits = 1'000'000'000'000'000;  // 10^15

using Uint128 = unsigned __int128;

// The value's first 16 significant digits, correctly rounded (ties to
// even, as %e rounds), and the power of ten of the first one.
struct Significand {
  char digits[kSignificantDigits];
  int exponent;
};

constexpr std::array<Uint128, 23> kPowersOfTen = [] {
  std::array<Uint128, 23> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// v * 10^q rounded to an integer, ties to even; v = mantissa * 2^-shift
// exactly, with mantissa * 10^q below 2^128 and 1 <= shift <= 127.
std::uint64_t scaled_and_rounded(std::uint64_t mantissa, int shift, int q) {
  const Uint128 product = mantissa * kPowersOfTen[q];
  auto n = static_cast<std::uint64_t>(product >> shift);
  const Uint128 remainder = product & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  if (remainder > half || (remainder == half && (n & 1))) ++n;
  return n;
}

// Exact integer arithmetic for 10^-6 <= v < 2^52, the readout's range: the
// scaled value then stays within 128 bits. to_chars elsewhere, which is
// correctly rounded too but several times slower.
Significand significand(double v) {
  Significand s;
  if (v >= 1e-6 && v < 0x1p52) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int binary_exponent = static_cast<int>(bits >> 52) - 1075;  // of the 53-bit mantissa
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    // floor(log10(2^e)) for the leading bit's power e; the first digit's
    // power is that or one more.
    s.exponent = ((binary_exponent + 52) * 78913) >> 18;
    std::uint64_t n = scaled_and_rounded(mantissa, -binary_exponent, kSignificantDigits - 1 - s.exponent);
    if (n >= 10 * kLowest16Digits) {
      ++s.exponent;
      n = scaled_and_rounded(mantissa, -binary_exponent, kSignificantDigits - 1 - s.exponent);
    }
    for (int i = kSignificantDigits - 1; i >= 0; --i, n /= 10) s.digits[i] = static_cast<char>('0' + n % 10);
    return s;
  }
  // "d.ddddddddddddddde+X"
  char scientific[32];
  const char* const end = std::to_chars(scientific, scientific + sizeof scientific, v, std::chars_format::scientific,
                                        kSignificantDigits - 1)
                              .ptr;
  s.digits[0] = scientific[0];
  for (int i = 1; i < kSignificantDigits; ++i) s.digits[i] = scientific[i + 1];
  const char* exponent = scientific + kSignificantDigits + 2;
  std::from_chars(exponent + (*exponent == '+'), end, s.exponent);
  return s;
}

}  // namespace

std::string format_f(double value) {
  if (std::isnan(value)) return "nan";
  const bool negative = value < 0;
  if (std::isinf(value)) return negative ? "-inf" : "inf";

  // Only the rounding to six decimals differs from %f, which rounds once,
  // on the exact binary value.
  const Significand s = significand(std::fabs(value));
  // Digit of weight 10^power; beyond the 16 significant ones it is 0.
  const auto digit = [&](int power) {
    const int index = s.exponent - power;
    return index >= 0 && index < kSignificantDigits ? s.digits[index] : '0';
  };

  // Sign, the integer part, the point and six decimals; the digits are
  // rounded half away from zero on the seventh decimal, carrying to the
  // left, with room kept in front for a carry out of the top digit and the
  // sign. A double has at most 309 integer digits.
  const int top_power = s.exponent > 0 ? s.exponent : 0;
  char number[2 + 309 + 1 + kDecimals];
  char* const first_digit = number + 2;
  char* out = first_digit;
  for (int power = top_power; power >= 0; --power) *out++ = digit(power);
  *out++ = '.';
  for (int power = -1; power >= -kDecimals; --power) *out++ = digit(power);
  char* start = first_digit;
  if (digit(-kDecimals - 1) >= '5') {
    char* p = out;
    while (p > first_digit && (p[-1] == '9' || p[-1] == '.')) {
      if (p[-1] == '9') p[-1] = '0';
      --p;
    }
    if (p == first_digit)
      *--start = '1';
    else
      ++p[-1];
  }
  if (negative) *--start = '-';
  return std::string(start, out);
}

}  // namespace perudan::platform
