// The syntax that scanf's "%f" takes from its line buffer.
#pragma once

#include <cstddef>
#include <string_view>

namespace perudan::console {

inline constexpr std::size_t kMaxNumberLength = 64;  // characters

struct NumberScan {
  std::size_t length = 0;  // characters taken
  bool has_digit = false;  // a number, not only a sign or a point
};

// Takes, from the front of `text` and at most kMaxNumberLength characters:
// an optional sign, digits, an optional point and digits and, once a digit
// was seen, an optional exponent (e or E, optional sign, digits). White
// space before the number is the caller's to skip.
NumberScan scan_number(std::string_view text);

}  // namespace perudan::console
