// The console's "%f" output conversion.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace perudan::console {

// The value taken to 16 significant digits (correctly rounded; later
// digits are 0), then to six decimals with halves rounded away from zero.
// "-" for any negative value, even one that shows only zeros; negative
// zero without it. All integer digits ("0" below 1), never an exponent.
// Infinities and NaN print as "inf", "-inf" and "nan".
// The text is written into `out` (not necessarily at its start): the
// console formats straight into its line.
inline constexpr std::size_t kMaxFormattedLength = 1 + 309 + 1 + 6;  // sign, digits, point, decimals
std::string_view format_f(double value, std::span<char, kMaxFormattedLength> out);

}  // namespace perudan::console
