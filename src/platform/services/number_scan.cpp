/*
 * Measures the number at the front of a text in one forward pass, without converting it.
 */
#include "platform/services/number_scan.h"

namespace perudan::console {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NumberScan scan_number(std::string_view text) {
  if (text.size() > kMaxNumberLength) text = text.substr(0, kMaxNumberLength);
  NumberScan scan;
  // An alias, so every step that advances i also lengthens the result.
  std::size_t& i = scan.length;
  const auto take_sign = [&] {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  };
  const auto take_digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i > start;
  };
  take_sign();
  scan.has_digit = take_digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Or-ed in, so "5." keeps its earlier digit while "." has none.
    scan.has_digit |= take_digits();
  }
  if (scan.has_digit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    take_sign();
    // The result is ignored: "1e+" is taken whole, length 3.
    take_digits();
  }
  return scan;
}

}  // namespace perudan::console
