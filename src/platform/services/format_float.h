// The console's "%f" output conversion.
#pragma once

#include <string>

namespace perudan::console {

// The value taken to 16 significant digits (correctly rounded; later
// digits are 0), then to six decimals with halves rounded away from zero.
// "-" for any negative value, even one that shows only zeros; negative
// zero without it. All integer digits ("0" below 1), never an exponent.
// Infinities and NaN print as "inf", "-inf" and "nan".
std::string format_f(double value);

}  // namespace perudan::console
