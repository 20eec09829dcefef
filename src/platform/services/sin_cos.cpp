#include "platform/services/sin_cos.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/services/bit_copy.h"

namespace perudan::arith {

namespace {

using Wide = unsigned __int128;

// 2/π in 384 bits (truncated), least significant word first, so that the
// reduction of x up to 2^31 keeps more than 128 significant bits of its
// fraction even next to a multiple of π/2.
constexpr std::array<std::uint64_t, 6> kTwoOverPi = {
    0x06492eea09d1921c, 0xb7246e3a424dd2e0, 0xfe5163abdebbc561,
    0xdb6295993c439041, 0xfc2757d1f534ddc0, 0xa2f9836e4e441529,
};
constexpr int kTwoOverPiBits = 384;
// π/2 × 2^127, rounded.
constexpr Wide kHalfPi = Wide{0xc90fdaa22168c234} << 64 | 0xc4c6628b80dc1cd1;

// sin x rounds to x and cos x to 1 below this: the next term is under a
// quarter of the last place.
constexpr double kTiny = 0x1p-27;

// x × 2/π: 7 words, the binary point 384 − e bits above the bottom.
using Product = std::array<std::uint64_t, 7>;
constexpr int kProductBits = 64 * 7;

// value = significand × 2^exponent, the significand's top bit set.
struct Number {
  Wide significand;
  int exponent;
};

// Bits [low, low + 64) of p, zeros outside it.
std::uint64_t chunk(const Product& p, int low) {
  const auto word = [&p](int i) { return i >= 0 && i < 7 ? p[i] : 0; };
  const int i = low >= 0 ? low / 64 : -((63 - low) / 64);
  const int shift = low - 64 * i;
  if (shift == 0) return word(i);
  return word(i) >> shift | word(i + 1) << (64 - shift);
}

Wide bits_128(const Product& p, int low) { return Wide{chunk(p, low + 64)} << 64 | chunk(p, low); }

// The top 128 bits of the 256-bit a × b.
Wide high_product(Wide a, Wide b, Wide* low_part = nullptr) {
  const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  const Wide p00 = Wide{a0} * b0, p01 = Wide{a0} * b1, p10 = Wide{a1} * b0, p11 = Wide{a1} * b1;
  const Wide middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  if (low_part) *low_part = middle << 64 | static_cast<std::uint64_t>(p00);
  return p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
}

// a × b of two normalised numbers, normalised; the bits below the top 128
// are cut off.
Number multiply(Number a, Number b) {
  Wide low = 0;
  Wide high = high_product(a.significand, b.significand, &low);
  int exponent = a.exponent + b.exponent + 128;
  if (!(high >> 127)) {
    high = high << 1 | low >> 127;
    --exponent;
  }
  return {high, exponent};
}

Number normalised(Wide fixed, int exponent) {
  const auto high = static_cast<std::uint64_t>(fixed >> 64);
  const int shift = high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(fixed));
  return {fixed << shift, exponent - shift};
}

// 1 − u/(d₁) × (1 − u/(d₂) × (…)), u in units of 2^-128, the result in
// units of 2^-127: the series of sin y / y (odd) or cos y (even) in u = y².
Wide series(Wide u, bool odd, int terms) {
  const Wide one = Wide{1} << 127;
  Wide t = one;
  for (int k = terms; k >= 1; --k) {
    const std::uint64_t divisor = odd ? std::uint64_t(2 * k) * (2 * k + 1) : std::uint64_t(2 * k - 1) * (2 * k);
    t = one - high_product(u, t) / divisor;
  }
  return t;
}

}  // namespace

TrigApproximation approximate(Trig function, double x, int terms) {
  assert(std::fabs(x) >= kTiny && std::fabs(x) <= 0x1p31);
  TrigApproximation result;
  const bool negative_x = std::signbit(x);

  // |x| = m × 2^e, a normal number.
  const auto bits = bit_copy<std::uint64_t>(x);
  const std::uint64_t m = (bits & 0xfffffffffffff) | std::uint64_t{1} << 52;
  const int e = static_cast<int>(bits >> 52 & 0x7ff) - 1075;

  // |x| × 2/π = 4n + quadrant + f, f in [0, 1), whose bits are the
  // `point` lowest of the product.
  Product p{};
  std::uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) {
    const Wide t = Wide{m} * kTwoOverPi[i] + carry;
    p[i] = static_cast<std::uint64_t>(t);
    carry = static_cast<std::uint64_t>(t >> 64);
  }
  p[6] = carry;
  const int point = kTwoOverPiBits - e;
  int quadrant = static_cast<int>(chunk(p, point) & 3);
  const auto keep_fraction = [&p, point] {
    for (int i = 0; i < 7; ++i) {
      const int from = 64 * i;
      if (from >= point)
        p[i] = 0;
      else if (point - from < 64)
        p[i] &= (std::uint64_t{1} << (point - from)) - 1;
    }
  };
  keep_fraction();
  // Beyond the first half of a quadrant the other function of 1 − f:
  // sin(fπ/2) = cos((1 − f)π/2).
  const bool folded = (chunk(p, point - 1) & 1) != 0;
  if (folded) {
    std::uint64_t borrow = 1;  // 2^448 − f, then cut to the fraction's bits
    for (int i = 0; i < 7; ++i) {
      const Wide t = Wide{~p[i]} + borrow;
      p[i] = static_cast<std::uint64_t>(t);
      borrow = static_cast<std::uint64_t>(t >> 64);
    }
    keep_fraction();
  }
  int leading = kProductBits - 1;
  while (!(chunk(p, leading) & 1)) {
    --leading;
    assert(leading >= 0 && "x × 2/π is never a multiple of 1/4 here");
  }
  const Number fraction{bits_128(p, leading - 127), leading - 127 - point};

  // sin x = sin((quadrant + f)π/2), cos x = sin((quadrant + 1 + f)π/2).
  if (function == Trig::kCos) ++quadrant;
  const bool use_cos = (quadrant & 1) != folded;
  result.negative = (quadrant & 2) != 0;
  if (function == Trig::kSin) result.negative ^= negative_x;

  const Number y = multiply(fraction, {kHalfPi, -127});
  const Number y_squared = multiply(y, y);
  const int shift = -(y_squared.exponent + 128);
  const Wide u = shift >= 128 ? 0 : y_squared.significand >> shift;
  const Wide series_value = series(u, !use_cos, terms);
  const Number value = use_cos ? normalised(series_value, -127) : multiply(y, normalised(series_value, -127));
  result.significand = value.significand;
  result.exponent = value.exponent + 127;
  return result;
}

double rounded(const TrigApproximation& a) {
  const std::uint64_t sign = std::uint64_t{a.negative} << 63;
  if (a.significand == 0) return bit_copy<double>(sign);
  // The 53 top bits, then the 75 below them decide.
  std::uint64_t kept = static_cast<std::uint64_t>(a.significand >> 75);
  const Wide rest = a.significand & ((Wide{1} << 75) - 1);
  const Wide half = Wide{1} << 74;
  int exponent = a.exponent;
  if (rest > half || (rest == half && (kept & 1))) {
    if (++kept >> 53) {
      kept >>= 1;
      ++exponent;
    }
  }
  assert(exponent >= -1022 && exponent <= 1023 && "sin and cos of |x| >= 2^-27 are normal numbers");
  return bit_copy<double>(sign | std::uint64_t(exponent + 1023) << 52 | (kept & 0xfffffffffffff));
}

Wide units_apart(const TrigApproximation& a, const TrigApproximation& b) {
  if (a.negative != b.negative || a.exponent != b.exponent) return ~Wide{0};
  return a.significand > b.significand ? a.significand - b.significand : b.significand - a.significand;
}

double correctly_rounded(Trig function, double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) < kTiny) return function == Trig::kSin ? x : 1.0;
  return rounded(approximate(function, x));
}

}  // namespace perudan::arith
