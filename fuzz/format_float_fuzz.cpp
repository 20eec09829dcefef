// The console's "%f" conversion on any double: the text is well formed,
// lies within the two roundings the conversion allows of the value (16
// significant digits, then six decimals) and is exactly what those
// roundings give, done here on decimal text.
//
// Input: 8 bytes are a double's bits, 4 bytes a float's (the program
// prints floats); anything else is decimal text read with strtod, so that
// seeds stay readable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "check.h"
#include "platform/services/format_float.h"

namespace {

using perudan::fuzz::check;

double value_of(const std::uint8_t* data, std::size_t size) {
  if (size == sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    return value;
  }
  if (size == sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    return value;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  return std::strtod(text.c_str(), nullptr);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// -?(0|[1-9][0-9]*)\.[0-9]{6}
void check_shape(const std::string& text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  const std::size_t integer_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::size_t integer_digits = i - integer_start;
  check(integer_digits >= 1, "at least one integer digit");
  check(integer_digits == 1 || text[integer_start] != '0', "no leading zero");
  check(i < text.size() && text[i] == '.', "a point after the integer digits");
  const std::size_t decimals = text.size() - i - 1;
  check(decimals == 6, "six decimals");
  for (std::size_t k = i + 1; k < text.size(); ++k) check(is_digit(text[k]), "decimals are digits");
}

// Beyond the first 16 significant digits every digit is 0.
void check_significant_digits(const std::string& text) {
  int significant = 0;
  for (const char c : text) {
    if (!is_digit(c)) continue;
    if (significant > 0 || c != '0') ++significant;
    if (significant > 16) check(c == '0', "digits beyond the 16th significant one are 0");
  }
}

// The 16 digits from the C library's %.15e (correctly rounded, ties to
// even), placed by their powers from the highest (at least 10^0) down to
// 10^-7, and rounded half away from zero at that seventh decimal.
std::string expected_text(double value) {
  char scientific[32];  // "d.ddddddddddddddde+X"
  std::snprintf(scientific, sizeof scientific, "%.15e", std::fabs(value));
  const std::string digits = scientific[0] + std::string(scientific + 2, 15);
  const int exponent = std::atoi(scientific + 18);
  const int highest = std::max(exponent, 0);
  std::string text(static_cast<std::size_t>(highest + 8), '0');  // text[i] has the power highest - i
  for (int i = 0; i < 16; ++i) {
    if (exponent - i >= -7) text[static_cast<std::size_t>(highest - exponent + i)] = digits[static_cast<std::size_t>(i)];
  }
  const bool up = text.back() >= '5';
  text.pop_back();
  for (std::size_t i = text.size(); up && i-- > 0;) {
    if (text[i] != '9') {
      ++text[i];
      break;
    }
    text[i] = '0';
    if (i == 0) text.insert(0, "1");
  }
  text.insert(text.size() - 6, ".");
  return (value < 0 ? "-" : "") + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double value = value_of(data, size);
  char out[perudan::console::kMaxFormattedLength];
  const std::string text(perudan::console::format_f(value, out));

  if (std::isnan(value)) {
    check(text == "nan", "NaN prints as nan");
    return 0;
  }
  if (std::isinf(value)) {
    check(text == (value < 0 ? "-inf" : "inf"), "infinities print as inf and -inf");
    return 0;
  }
  check(!text.empty() && (text[0] == '-') == (value < 0), "'-' exactly for a negative value");
  check_shape(text);
  check_significant_digits(text);

  // 16 digits take off at most half a unit of the 16th significant digit,
  // at most |value| * 5e-16; six decimals at most 5e-7 more. Reading the
  // text back as a long double rounds it by up to |value| * epsilon / 2,
  // which matters just above a power of ten: there the 16 digits can take
  // off nearly all of |value| * 5e-16.
  const long double shown = std::fabs(std::strtold(text.c_str(), nullptr));
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double bound =
      (5e-7L + magnitude * (5e-16L + std::numeric_limits<long double>::epsilon())) * (1 + 1e-12L);
  check(std::fabs(shown - magnitude) <= bound, "the text is the value within the conversion's rounding");
  check(text == expected_text(value), "the text is the two roundings' result");
  return 0;
}
