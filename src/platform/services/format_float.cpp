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

// Exact integer arithmetic for 10^-6 <= v < 2^52, the readout's range: the
// scaled value then stays within 128 bits. snprintf elsewhere, which is
// correctly rounded too (glibc and musl) but several times slower; a
// floating-point to_chars is not in every C++20 library.
Significand significand(double v) {
  if (v >= 1e-6 && v < 0x1p52) {
    const auto bits = arith::bit_copy<std::uint64_t>(v);
    const int binary_exponent = static_cast<int>(bits >> 52) - 1075;  // of the 53-bit mantissa
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    // floor(log10(2^e)) for the leading bit's power e; the first digit's
    // power is that or one more.
    int exponent = ((binary_exponent + 52) * 78913) >> 18;
    std::uint64_t n = scaled_and_rounded(mantissa, -binary_exponent, kSignificantDigits - 1 - exponent);
    if (n >= kPowersOfTen[kSignificantDigits]) {
      ++exponent;
      n = scaled_and_rounded(mantissa, -binary_exponent, kSignificantDigits - 1 - exponent);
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

// Writes n's decimal digits ending just before `end`, at least `min_digits`
// of them (zeros in front); returns where they start. Two digits a step.
char* put_digits_before(char* end, std::uint64_t n, int min_digits) {
  char* const padded = end - min_digits;
  for (; n >= 100; n /= 100) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * (n % 100)], 2, end);
  }
  if (n >= 10) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * n], 2, end);
  } else if (n > 0) {
    *--end = static_cast<char>('0' + n);
  }
  while (end > padded) *--end = '0';
  return end;
}

// The six decimals of n < 10^6, zeros in front, from `at` on.
void put_decimals(char* at, std::uint64_t n) {
  static_assert(kDecimals == 6);
  std::copy_n(&kDigitPairs[2 * (n / 10000)], 2, at);
  std::copy_n(&kDigitPairs[2 * (n / 100 % 100)], 2, at + 2);
  std::copy_n(&kDigitPairs[2 * (n % 100)], 2, at + 4);
}

}  // namespace

std::string_view format_f(double value, std::span<char, kMaxFormattedLength> out) {
  if (std::isnan(value)) return "nan";
  const bool negative = value < 0;
  if (std::isinf(value)) return negative ? "-inf" : "inf";

  // Only the rounding to six decimals differs from %f, which rounds once,
  // on the exact binary value.
  const Significand s = significand(std::fabs(value));
  char* const end = out.data() + out.size();
  char* const point = end - kDecimals - 1;
  *point = '.';
  char* start;
  const int decimals_given = kSignificantDigits - 1 - s.exponent;  // of the 16 digits, after the point
  if (decimals_given > kDecimals) {
    // The value in millionths: the 16 digits rounded half away from zero
    // at the seventh decimal (adding 5 there carries exactly when that
    // digit is 5 or more). From 10^-11 down nothing reaches the millionths.
    const int dropped = decimals_given - kDecimals;
    const std::uint64_t millionths =
        dropped < static_cast<int>(kPowersOfTen.size())
            ? (s.digits + 5 * kPowersOfTen[dropped - 1]) / kPowersOfTen[dropped]
            : 0;
    put_decimals(point + 1, millionths % kPowersOfTen[kDecimals]);
    start = put_digits_before(point, millionths / kPowersOfTen[kDecimals], 1);
  } else {
    // Every digit lies at or above the millionths: nothing to round. The
    // last decimals_given digits go after the point, zeros fill the rest.
    const int after_point = decimals_given > 0 ? decimals_given : 0;
    std::fill(point + 1 + after_point, end, '0');
    start = point - (after_point > 0 ? 0 : -decimals_given);
    std::fill(start, point, '0');
    const std::uint64_t scale = kPowersOfTen[after_point];
    if (after_point > 0) put_digits_before(point + 1 + after_point, s.digits % scale, after_point);
    start = put_digits_before(start, s.digits / scale, 1);
  }
  if (negative) *--start = '-';
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace perudan::console
