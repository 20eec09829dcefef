#include "platform/format_float.h"

#include <charconv>
#include <cmath>

namespace perudan::platform {

namespace {

constexpr int kSignificantDigits = 16;
constexpr int kDecimals = 6;

}  // namespace

std::string format_f(double value) {
  if (std::isnan(value)) return "nan";
  const bool negative = value < 0;
  if (std::isinf(value)) return negative ? "-inf" : "inf";

  // "d.ddddddddddddddde+X": scientific to_chars is correctly rounded on the
  // exact binary value, as %e is; only the later rounding to six decimals
  // differs from %f.
  char scientific[32];
  const auto written =
      std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific,
                    kSignificantDigits - 1)
          .ptr;
  char digits[kSignificantDigits];
  digits[0] = scientific[0];
  for (int i = 1; i < kSignificantDigits; ++i) digits[i] = scientific[i + 1];
  int exponent = 0;
  std::from_chars(scientific + kSignificantDigits + 2 + (scientific[kSignificantDigits + 2] == '+'), written,
                  exponent);

  // Digit of weight 10^power; beyond the 16 significant ones it is 0.
  const auto digit = [&](int power) {
    const int index = exponent - power;
    return index >= 0 && index < kSignificantDigits ? digits[index] : '0';
  };

  // Sign, the integer part, the point and six decimals; the digits are
  // rounded half away from zero on the seventh decimal, carrying to the
  // left, with room kept in front for a carry out of the top digit and the
  // sign. A double has at most 309 integer digits.
  const int top_power = exponent > 0 ? exponent : 0;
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
