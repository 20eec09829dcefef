#include "platform/format_float.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace perudan::platform {

namespace {

constexpr int kSignificantDigits = 16;
constexpr int kDecimals = 6;

}  // namespace

std::string format_f(double value) {
  if (std::isnan(value)) return "nan";
  const bool negative = value < 0;
  if (std::isinf(value)) return negative ? "-inf" : "inf";

  // "d.ddddddddddddddde+X": the C library's %e is correctly rounded on the
  // exact binary value; only the later rounding to six decimals differs
  // from its %f.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, std::fabs(value));
  char digits[kSignificantDigits];
  digits[0] = scientific[0];
  for (int i = 1; i < kSignificantDigits; ++i) digits[i] = scientific[i + 1];
  const int exponent = std::atoi(scientific + kSignificantDigits + 2);

  // Digit of weight 10^power; beyond the 16 significant ones it is 0.
  const auto digit = [&](int power) {
    const int index = exponent - power;
    return index >= 0 && index < kSignificantDigits ? digits[index] : '0';
  };

  // The integer part and six decimals as one string of digits, then half
  // away from zero on the seventh decimal, carrying to the left.
  const int top_power = exponent > 0 ? exponent : 0;
  std::string number;
  number.reserve(top_power + kDecimals + 3);
  for (int power = top_power; power >= -kDecimals; --power) number += digit(power);
  if (digit(-kDecimals - 1) >= '5') {
    std::size_t i = number.size();
    while (i > 0 && number[i - 1] == '9') number[--i] = '0';
    if (i == 0)
      number.insert(number.begin(), '1');
    else
      ++number[i - 1];
  }
  number.insert(number.end() - kDecimals, '.');
  if (negative) number.insert(number.begin(), '-');
  return number;
}

}  // namespace perudan::platform
