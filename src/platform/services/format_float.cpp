#include "platform/services/format_float.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/services/bit_copy.h"

namespace perudan::console {

namespace {

constexpr int kSignificantDigits = 16;
constexpr int kDecimals = 6;
static_assert(kMaxFormattedLength == 1 + 309 + 1 + kDecimals, "the longest %f text: DBL_MAX");

using Uint128 = unsigned __int128;

// The value to 16 significant digits, correctly rounded (ties to even, as
// %e rounds): digits * 10^(exponent - 15), 10^15 <= digits < 10^16.
struct Significand {
  std::uint64_t digits;
  int exponent;
};

template <typename T, std::size_t kCount>
constexpr std::array<T, kCount> powers_of_ten() {
  std::array<T, kCount> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < kCount; ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}
constexpr auto kPowersOfTen = powers_of_ten<std::uint64_t, 20>();
constexpr auto kWidePowersOfTen = powers_of_ten<Uint128, 23>();

// A positive normal v as mantissa * 2^-shift, 2^52 <= mantissa < 2^53.
struct Binary {
  std::uint64_t mantissa;
  int shift;
  // floor(log10(2^e)) for the leading bit's power e: the first decimal
  // digit's power is that or one more.
  int leading_power() const { return ((52 - shift) * 78913) >> 18; }
};

Binary binary(double v) {
  const auto bits = arith::bit_copy<std::uint64_t>(v);
  return {(bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52, 1075 - static_cast<int>(bits >> 52)};
}

// v * 10^q rounded to an integer, ties to even; v = mantissa * 2^-shift
// exactly, with mantissa * 10^q below 2^128 and 1 <= shift <= 127.
std::uint64_t scaled_and_rounded(std::uint64_t mantissa, int shift, int q) {
  const Uint128 product = mantissa * kWidePowersOfTen[q];
  auto n = static_cast<std::uint64_t>(product >> shift);
  const Uint128 remainder = product & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  if (remainder > half || (remainder == half && (n & 1))) ++n;
  return n;
}

// Exact integer arithmetic for 10^-6 <= v < 2^52, where the scaled value
// stays within 128 bits. snprintf elsewhere, which is correctly rounded
// too (glibc and musl) but several times slower; a floating-point
// to_chars is not in every C++20 library.
Significand significand(double v) {
  if (v >= 1e-6 && v < 0x1p52) {
    const Binary b = binary(v);
    int exponent = b.leading_power();
    std::uint64_t n = scaled_and_rounded(b.mantissa, b.shift, kSignificantDigits - 1 - exponent);
    if (n >= kPowersOfTen[kSignificantDigits]) {
      ++exponent;
      n = scaled_and_rounded(b.mantissa, b.shift, kSignificantDigits - 1 - exponent);
    }
    return {n, exponent};
  }
  // "d.ddddddddddddddde+X"
  char scientific[32];
  const char* const end = scientific + std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, v);
  Significand s{static_cast<std::uint64_t>(scientific[0] - '0'), 0};
  for (int i = 2; i <= kSignificantDigits; ++i) s.digits = s.digits * 10 + static_cast<std::uint64_t>(scientific[i] - '0');
  const char* exponent = scientific + kSignificantDigits + 2;
  std::from_chars(exponent + (*exponent == '+'), end, s.exponent);
  return s;
}

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void put_pair(char* at, std::uint64_t n) { std::copy_n(&kDigitPairs[2 * n], 2, at); }

// n's digits (at least one) ending just before `end`; returns where they
// start. Two digits a step.
char* put_integer(char* end, std::uint64_t n) {
  for (; n >= 100; n /= 100) {
    end -= 2;
    put_pair(end, n % 100);
  }
  if (n >= 10) {
    end -= 2;
    put_pair(end, n);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// The six decimals of n < 10^6, zeros in front, from `at` on: n / 10^4 in
// fixed point with 48 fraction bits gives the first pair, its fraction
// times 100 each next one. Rounding 2^48 / 10^4 up adds less than
// 10^6 / 2^48 < 2^-28 to n / 10^4: it never reaches a digit.
void put_decimals(char* at, std::uint64_t n) {
  static_assert(kDecimals == 6);
  constexpr int kFractionBits = 48;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << kFractionBits) - 1;
  std::uint64_t fixed = n * ((std::uint64_t{1} << kFractionBits) / 10000 + 1);
  put_pair(at, fixed >> kFractionBits);
  fixed = (fixed & kFraction) * 100;
  put_pair(at + 2, fixed >> kFractionBits);
  fixed = (fixed & kFraction) * 100;
  put_pair(at + 4, fixed >> kFractionBits);
}

// "I.DDDDDD" for n millionths, ending just before `end`; returns its start.
// Inline: GCC then copies it into the path for floats, which it is most of.
inline char* put_millionths(char* end, std::uint64_t n) {
  const std::uint64_t integer = n / kPowersOfTen[kDecimals];
  put_decimals(end - kDecimals, n - integer * kPowersOfTen[kDecimals]);
  char* const point = end - kDecimals - 1;
  *point = '.';
  return put_integer(point, integer);
}

// The doubles the program prints: floats, from 2^-40 up to 2^23. Such a
// v is m * 2^-shift with a 24-bit m and 1 <= shift <= 63, so v * 10^6 is
// exact in 64 bits, and rounded once, half up, it is what the two
// roundings give. The 16 digits move v by less than 2^(23 - shift) *
// 10^-15; a midpoint between millionths lies either on v (and then has at
// most 14 digits, which stay) or at least 2^-(shift + 1) * 10^-6 from it,
// which is more, as 2^24 < 10^9.
constexpr int kFloatDroppedBits = 52 - 23;
constexpr int kFloatShiftBase = 1075 - kFloatDroppedBits;  // shift = base - biased exponent

bool is_float_in_range(std::uint64_t bits) {
  const int shift = kFloatShiftBase - static_cast<int>(bits >> 52 & 0x7FF);
  return (bits & ((std::uint64_t{1} << kFloatDroppedBits) - 1)) == 0 && shift >= 1 && shift <= 63;
}

std::uint64_t float_millionths(std::uint64_t bits) {
  const int shift = kFloatShiftBase - static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t m = (bits >> kFloatDroppedBits & ((std::uint64_t{1} << 23) - 1)) | std::uint64_t{1} << 23;
  return ((m * kPowersOfTen[kDecimals] >> (shift - 1)) + 1) >> 1;  // half up
}

// Any other finite magnitude v, through its 16 digits: the text ends just
// before `end`; returns its start.
char* put_other(double v, char* end) {
  // Only the rounding to six decimals differs from %f, which rounds once,
  // on the exact binary value.
  const Significand s = significand(v);
  const int decimals_given = kSignificantDigits - 1 - s.exponent;  // of the 16 digits, after the point
  if (decimals_given > kDecimals) {
    // The value in millionths: the 16 digits rounded half away from zero
    // at the seventh decimal (adding 5 there carries exactly when that
    // digit is 5 or more). From 10^-11 down nothing reaches the
    // millionths.
    const int dropped = decimals_given - kDecimals;
    return put_millionths(end, dropped < static_cast<int>(kPowersOfTen.size())
                                   ? (s.digits + 5 * kPowersOfTen[dropped - 1]) / kPowersOfTen[dropped]
                                   : 0);
  }
  // Every digit lies at or above the millionths: nothing to round. The
  // last decimals_given digits go after the point, zeros fill the rest.
  char* const point = end - kDecimals - 1;
  *point = '.';
  const int after_point = decimals_given > 0 ? decimals_given : 0;
  std::fill(point + 1 + after_point, end, '0');
  char* const integer_end = point - (after_point > 0 ? 0 : -decimals_given);
  std::fill(integer_end, point, '0');
  const std::uint64_t scale = kPowersOfTen[after_point];
  if (after_point > 0) {
    // Those digits with their zeros in front.
    char* const decimals_start = put_integer(point + 1 + after_point, s.digits % scale);
    std::fill(point + 1, decimals_start, '0');
  }
  return put_integer(integer_end, s.digits / scale);
}

// The values other than the program's: kept out of format_f, whose path
// for floats then saves no registers.
[[gnu::noinline]] std::string_view format_other(double value, char* end) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char* start = put_other(std::fabs(value), end);
  if (value < 0) *--start = '-';
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace

std::string_view format_f(double value, std::span<char, kMaxFormattedLength> out) {
  char* const end = out.data() + out.size();
  const auto bits = arith::bit_copy<std::uint64_t>(value);
  if (!is_float_in_range(bits)) return format_other(value, end);
  char* start = put_millionths(end, float_millionths(bits));
  if (bits >> 63) *--start = '-';
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace perudan::console
