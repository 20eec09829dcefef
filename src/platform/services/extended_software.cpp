#include "platform/services/extended_software.h"

#include <algorithm>
#include <bit>

#include "platform/services/bit_copy.h"
#include "platform/services/fault.h"
#include "platform/services/word_product.h"

namespace perudan::arith {

namespace {

using Wide = unsigned __int128;

constexpr int kSpecialExponent = 0x7fff;  // infinities and NaNs
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A binary format: significant bits (an integer bit included) and the
// exponents of the leading bit of its smallest and largest normal numbers.
struct Format {
  int precision;
  int min_exponent;
  int max_exponent;
};
constexpr Format kExtended{64, -16382, 16383};
constexpr Format kDouble{53, -1022, 1023};
constexpr Format kFloat{24, -126, 127};

enum class Kind { kZero, kFinite, kInfinity, kNaN };

// A finite non-zero value is significand × 2^(exponent − 63) with bit 63 of
// the significand set, subnormals included.
struct Unpacked {
  bool negative;
  Kind kind;
  int exponent;
  std::uint64_t significand;
};

bool is_negative(ExtBits b) { return (b.sign_exponent & kSignBit) != 0; }
bool is_nan(ExtBits b) { return (b.sign_exponent & ~kSignBit) == kSpecialExponent && (b.significand << 1) != 0; }

bool is_normal(ExtBits b) { return unsigned((b.sign_exponent & ~kSignBit) - 1) < kSpecialExponent - 1; }
// The formulas' operands are nearly always both normal: the operations
// take them without sorting out special values first.
bool both_normal(ExtBits a, ExtBits b) { return is_normal(a) && is_normal(b); }

// A normal number: its integer bit is set.
Unpacked unpack_normal(ExtBits b) {
  return {is_negative(b), Kind::kFinite, (b.sign_exponent & ~kSignBit) - kExponentBias, b.significand};
}

[[gnu::always_inline]] inline Unpacked unpack(ExtBits b) {
  Unpacked u{is_negative(b), Kind::kFinite, 0, b.significand};
  const int biased = b.sign_exponent & ~kSignBit;
  if (is_normal(b)) [[likely]] {
    u = unpack_normal(b);
  } else if (biased == kSpecialExponent) {
    u.kind = (b.significand << 1) == 0 ? Kind::kInfinity : Kind::kNaN;
  } else if (b.significand == 0) {
    u.kind = Kind::kZero;
  } else {
    // A subnormal has the exponent of the smallest normal number.
    const int shift = std::countl_zero(b.significand);
    u.significand <<= shift;
    u.exponent = std::max(biased, 1) - kExponentBias - shift;
  }
  return u;
}

ExtBits signed_zero(bool negative) { return {0, static_cast<std::uint16_t>(negative ? kSignBit : 0)}; }

ExtBits infinity(bool negative) {
  return {kIntegerBit, static_cast<std::uint16_t>((negative ? kSignBit : 0) | kSpecialExponent)};
}

int leading_zeros(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// A value rounded to a format: a normal one when bit (precision − 1) of the
// significand is set, with `exponent` its leading bit's; otherwise a
// subnormal (or zero) counted in units of the smallest subnormal.
struct Rounded {
  std::uint64_t significand;
  int exponent;
};

// Rounds magnitude × 2^exponent (magnitude non-zero) to nearest even in
// `format`, with gradual underflow; raises the overflow fault beyond it.
// The magnitude's lowest bit may be a sticky bit for everything below it:
// at least 64 bits are always dropped.
template <Format format>
[[gnu::always_inline]] inline Rounded round(Wide magnitude, int exponent) {
  // Sums and products mostly have their leading bit at 127 or 126.
  if (!(magnitude >> 127)) {
    const int shift = magnitude >> 126 ? 1 : leading_zeros(magnitude);
    magnitude <<= shift;
    exponent -= shift;
  }
  const int leading = exponent + 127;
  if (leading >= format.min_exponent) [[likely]] {
    // A normal result: the top `precision` bits are kept, in 64-bit parts.
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude);
    constexpr int dropped = 64 - format.precision;  // bits of `high`
    std::uint64_t kept = high >> dropped;
    bool round_bit, sticky;
    if constexpr (dropped == 0) {
      round_bit = low >> 63;
      sticky = (low << 1) != 0;
    } else {
      round_bit = (high >> (dropped - 1)) & 1;
      sticky = (high & ((std::uint64_t{1} << (dropped - 1)) - 1)) != 0 || low != 0;
    }
    Rounded rounded{kept, leading};
    if (round_bit && (sticky || (kept & 1))) {
      const std::uint64_t all_ones = ~std::uint64_t{0} >> dropped;
      if (kept == all_ones) {
        rounded.significand = std::uint64_t{1} << (format.precision - 1);
        ++rounded.exponent;
      } else {
        ++rounded.significand;
      }
    }
    if (rounded.exponent > format.max_exponent) raise_fault(Fault::kOverflow);
    return rounded;
  }
  // Gradual underflow: fewer bits are kept, down to none, in units of the
  // smallest subnormal; rounding up may reach the smallest normal number.
  const int dropped = format.min_exponent - (format.precision - 1) - exponent;
  std::uint64_t kept = 0;
  bool up = false;
  if (dropped == 128) {
    up = magnitude > Wide{1} << 127;  // at the midpoint, 0 is the even neighbour
  } else if (dropped < 128) {
    kept = static_cast<std::uint64_t>(magnitude >> dropped);
    const Wide rest = magnitude & ((Wide{1} << dropped) - 1);
    const Wide half = Wide{1} << (dropped - 1);
    up = rest > half || (rest == half && (kept & 1));
  }
  return {kept + up, format.min_exponent};
}

ExtBits pack(bool negative, Rounded r) {
  const bool normal = (r.significand & kIntegerBit) != 0;
  const int biased = normal ? r.exponent + kExponentBias : 0;
  return {r.significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased)};
}

// The x87 choice between NaN operands: the larger significand, and on a
// tie the positive one. A NaN here is always quiet already.
ExtBits nan_result(ExtBits a, ExtBits b) {
  if (!is_nan(a)) return b;
  if (!is_nan(b)) return a;
  if (a.significand != b.significand) return a.significand > b.significand ? a : b;
  return is_negative(a) ? b : a;
}

// Widens an IEEE binary format's fields (sign, biased exponent, fraction
// without the integer bit); every such value is exact in the extended one.
template <Format format>
ExtBits widen(bool negative, int biased, std::uint64_t fraction) {
  const int fraction_bits = format.precision - 1;
  const std::uint16_t sign = negative ? kSignBit : 0;
  if (biased != 0 && biased != 2 * format.max_exponent + 1) [[likely]] {
    const int exponent = biased - format.max_exponent;
    return {(fraction | std::uint64_t{1} << fraction_bits) << (64 - format.precision),
            static_cast<std::uint16_t>(sign | (exponent + kExponentBias))};
  }
  if (biased != 0) {
    // A signalling NaN is quietened, as the coprocessor's load does.
    if (fraction == 0) return infinity(negative);
    return {kIntegerBit | kQuietBit | fraction << (64 - format.precision),
            static_cast<std::uint16_t>(sign | kSpecialExponent)};
  }
  if (fraction == 0) return signed_zero(negative);
  const int shift = std::countl_zero(fraction);
  const int exponent = format.min_exponent - fraction_bits + 63 - shift;
  return {fraction << shift, static_cast<std::uint16_t>(sign | (exponent + kExponentBias))};
}

// Narrows to an IEEE binary format's bits (in the low bits of the result).
// A NaN keeps its sign and the top bits of its significand.
template <Format format>
std::uint64_t narrow(ExtBits bits) {
  const int fraction_bits = format.precision - 1;
  const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  const std::uint64_t all_exponent_bits = std::uint64_t(2 * format.max_exponent + 1) << fraction_bits;
  const Unpacked u = unpack(bits);
  const int exponent_bits = std::bit_width(unsigned(2 * format.max_exponent + 1));
  const std::uint64_t sign = std::uint64_t{u.negative} << (fraction_bits + exponent_bits);
  switch (u.kind) {
    case Kind::kZero:
      return sign;
    case Kind::kInfinity:
      return sign | all_exponent_bits;
    case Kind::kNaN:
      return sign | all_exponent_bits | ((u.significand >> (64 - format.precision)) & fraction_mask);
    case Kind::kFinite:
      break;
  }
  const Rounded r = round<format>(Wide{u.significand} << 64, u.exponent - 127);
  const bool normal = (r.significand >> fraction_bits) != 0;
  const std::uint64_t biased = normal ? std::uint64_t(r.exponent + format.max_exponent) : 0;
  return sign | biased << fraction_bits | (r.significand & fraction_mask);
}

}  // namespace

ExtBits SoftwareExt::widen_rare(std::uint32_t b) { return widen<kFloat>(b >> 31, (b >> 23) & 0xff, b & 0x7fffff); }

SoftwareExt::SoftwareExt(double v) {
  const auto b = bit_copy<std::uint64_t>(v);
  bits_ = widen<kDouble>(b >> 63, (b >> 52) & 0x7ff, b & 0xfffffffffffff);
}

double SoftwareExt::to_double_rare() const { return bit_copy<double>(narrow<kDouble>(bits_)); }

float SoftwareExt::to_float_rare() const { return bit_copy<float>(static_cast<std::uint32_t>(narrow<kFloat>(bits_))); }

// A finite non-zero magnitude in two 64-bit halves, high's bit 63 its
// leading bit, of exponent `exponent`; low's lowest bit may be a sticky
// bit for everything below it. Rounded to the extended format: at once
// for a normal result, which nearly every sum and product is, in 64-bit
// words (in WebAssembly a variable 128-bit shift is a call; natively too
// the words measured faster than 128-bit values, so both builds take
// them); otherwise, gradual underflow, through round.
// Apart, so that the usual results save no registers for it.
[[gnu::noinline, gnu::cold]] ExtBits rounded_below_normal(bool negative, std::uint64_t high, std::uint64_t low, int exponent) {
  return pack(negative, round<kExtended>(Wide{high} << 64 | low, exponent - 127));
}

[[gnu::always_inline]] inline ExtBits rounded_extended(bool negative, std::uint64_t high, std::uint64_t low, int exponent) {
  if (exponent < kExtended.min_exponent) [[unlikely]]
    return rounded_below_normal(negative, high, low, exponent);
  if ((low >> 63) && ((low << 1) != 0 || (high & 1)) && ++high == 0) {
    high = kIntegerBit;
    ++exponent;
  }
  if (exponent > kExtended.max_exponent) raise_fault(Fault::kOverflow);
  return {high, static_cast<std::uint16_t>((negative ? kSignBit : 0) | (exponent + kExponentBias))};
}

// The sum of two finite non-zero numbers (significands with bit 63 set),
// y's sign already that of the term added.
[[gnu::always_inline]] inline ExtBits finite_sum(const Unpacked& x, const Unpacked& y) {
  const bool y_larger = y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand);
  const Unpacked& big_one = y_larger ? y : x;
  const Unpacked& small_one = y_larger ? x : y;
  const std::uint64_t big = big_one.significand, small = small_one.significand;
  const bool negative = big_one.negative;
  int exponent = big_one.exponent;
  // The smaller significand aligned under the larger one, in two halves;
  // bits shifted out below `low` leave a sticky bit in its lowest bit.
  const int distance = exponent - small_one.exponent;
  std::uint64_t high = 0, low = 0;
  if (distance == 0) {
    high = small;
  } else if (distance < 64) [[likely]] {
    high = small >> distance;
    low = small << (64 - distance);
  } else if (distance < 128) {
    low = small >> (distance - 64) | (distance > 64 && small << (128 - distance) != 0);
  } else {
    low = 1;
  }
  if (x.negative == y.negative) {
    const std::uint64_t sum = big + high;
    if (sum >= high) return rounded_extended(negative, sum, low, exponent);
    // A carry: one place down, the bit shifted out of `low` kept sticky.
    return rounded_extended(negative, sum >> 1 | kIntegerBit, sum << 63 | low >> 1 | (low & 1), exponent + 1);
  }
  std::uint64_t difference_low = 0 - low;
  std::uint64_t difference = big - high - (low != 0);
  if (!(difference >> 63)) {
    // Cancellation: more than a place only when the operands are at most
    // one place apart, and then the difference is exact.
    if (difference == 0 && difference_low == 0) return signed_zero(false);  // +0 when rounding to nearest
    if (difference == 0) {
      const int shift = std::countl_zero(difference_low);
      difference = difference_low << shift;
      difference_low = 0;
      exponent -= 64 + shift;
    } else {
      const int shift = std::countl_zero(difference);
      difference = difference << shift | difference_low >> (64 - shift);
      difference_low <<= shift;
      exponent -= shift;
    }
  }
  return rounded_extended(negative, difference, difference_low, exponent);
}

SoftwareExt SoftwareExt::add(SoftwareExt a, SoftwareExt b, bool subtract) {
  if (!both_normal(a.bits_, b.bits_)) [[unlikely]] return add_special(a, b, subtract);
  Unpacked y = unpack_normal(b.bits_);
  y.negative ^= subtract;
  return SoftwareExt(finite_sum(unpack_normal(a.bits_), y));
}

// Apart from the fast path, which then saves fewer registers.
[[gnu::noinline]] SoftwareExt SoftwareExt::add_special(SoftwareExt a, SoftwareExt b, bool subtract) {
  const Unpacked x = unpack(a.bits_);
  Unpacked y = unpack(b.bits_);
  // The NaN is chosen before the subtrahend's sign changes.
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return SoftwareExt(nan_result(a.bits_, b.bits_));
  y.negative ^= subtract;
  if (x.kind == Kind::kInfinity) {
    if (y.kind == Kind::kInfinity && x.negative != y.negative) raise_fault(Fault::kInvalid);
    return a;
  }
  if (y.kind == Kind::kInfinity) return SoftwareExt(infinity(y.negative));
  if (y.kind == Kind::kZero) {
    // Of two zeros the sum is −0 only when both are.
    if (x.kind == Kind::kZero) return SoftwareExt(signed_zero(x.negative && y.negative));
    return a;
  }
  if (x.kind == Kind::kZero) {
    b.bits_.sign_exponent ^= subtract ? kSignBit : 0;
    return b;
  }
  return SoftwareExt(finite_sum(x, y));
}

// The product and quotient of two finite non-zero numbers.
[[gnu::always_inline]] inline ExtBits finite_product(const Unpacked& x, const Unpacked& y) {
  const auto [high, low] = word_product(x.significand, y.significand);
  // Of two significands from 2^63, the product's leading bit is bit 127
  // or bit 126.
  const bool negative = x.negative != y.negative;
  if (high >> 63) return rounded_extended(negative, high, low, x.exponent + y.exponent + 1);
  return rounded_extended(negative, high << 1 | low >> 63, low << 1, x.exponent + y.exponent);
}

[[gnu::always_inline]] inline ExtBits finite_quotient(const Unpacked& x, const Unpacked& y) {
  // By a power of two (the program halves): the dividend's significand,
  // exactly, as the long division below would give it.
  if (y.significand == kIntegerBit) return rounded_extended(x.negative != y.negative, x.significand, 0, x.exponent - y.exponent);
  // 128 quotient bits, the first 64 of them significant, and a sticky bit
  // for a non-zero remainder.
  const bool x_larger = x.significand >= y.significand;
  const Wide dividend = Wide{x.significand} << (x_larger ? 63 : 64);
  const Wide high = dividend / y.significand;
  const Wide next = (dividend % y.significand) << 64;
  const Wide low = next / y.significand;
  const bool sticky = next % y.significand != 0;
  const Wide quotient = high << 64 | low | sticky;
  return pack(x.negative != y.negative, round<kExtended>(quotient, x.exponent - y.exponent - (x_larger ? 127 : 128)));
}

SoftwareExt operator*(SoftwareExt a, SoftwareExt b) {
  if (!both_normal(a.bits_, b.bits_)) [[unlikely]] return SoftwareExt::multiply_special(a, b);
  return SoftwareExt(finite_product(unpack_normal(a.bits_), unpack_normal(b.bits_)));
}

[[gnu::noinline]] SoftwareExt SoftwareExt::multiply_special(SoftwareExt a, SoftwareExt b) {
  const Unpacked x = unpack(a.bits_), y = unpack(b.bits_);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return SoftwareExt(nan_result(a.bits_, b.bits_));
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity || y.kind == Kind::kInfinity) {
    if (x.kind == Kind::kZero || y.kind == Kind::kZero) raise_fault(Fault::kInvalid);
    return SoftwareExt(infinity(negative));
  }
  if (x.kind == Kind::kZero || y.kind == Kind::kZero) return SoftwareExt(signed_zero(negative));
  return SoftwareExt(finite_product(x, y));
}

SoftwareExt operator/(SoftwareExt a, SoftwareExt b) {
  if (!both_normal(a.bits_, b.bits_)) [[unlikely]] return SoftwareExt::divide_special(a, b);
  return SoftwareExt(finite_quotient(unpack_normal(a.bits_), unpack_normal(b.bits_)));
}

[[gnu::noinline]] SoftwareExt SoftwareExt::divide_special(SoftwareExt a, SoftwareExt b) {
  const Unpacked x = unpack(a.bits_), y = unpack(b.bits_);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return SoftwareExt(nan_result(a.bits_, b.bits_));
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity) {
    if (y.kind == Kind::kInfinity) raise_fault(Fault::kInvalid);
    return SoftwareExt(infinity(negative));
  }
  if (y.kind == Kind::kInfinity) return SoftwareExt(signed_zero(negative));
  if (y.kind == Kind::kZero) raise_fault(x.kind == Kind::kZero ? Fault::kInvalid : Fault::kDivideByZero);
  if (x.kind == Kind::kZero) return SoftwareExt(signed_zero(negative));
  return SoftwareExt(finite_quotient(x, y));
}

int SoftwareExt::compare(SoftwareExt a, SoftwareExt b) {
  const ExtBits x = a.bits_, y = b.bits_;
  if (is_nan(x) || is_nan(y)) raise_fault(Fault::kInvalid);
  // Magnitudes in the order of their exponent fields, then significands
  // (in 64-bit words: see rounded_extended).
  const int ex = x.sign_exponent & ~kSignBit, ey = y.sign_exponent & ~kSignBit;
  if ((ex | ey) == 0 && (x.significand | y.significand) == 0) return 0;  // +0 == −0
  if (is_negative(x) != is_negative(y)) return is_negative(x) ? -1 : 1;
  const int order = ex != ey ? (ex < ey ? -1 : 1) : x.significand < y.significand ? -1 : x.significand > y.significand;
  return is_negative(x) ? -order : order;
}

}  // namespace perudan::arith
