// 2^n for any n of the extended range, by exact multiplications, for the
// tests and fuzz targets of both extended types.
#pragma once

#include <cmath>

namespace perudan::test_support {

template <class E>
E power_of_two(int n) {
  E value = 1;
  for (; n > 1000; n -= 1000) value = value * 0x1p1000;
  for (; n < -1000; n += 1000) value = value * 0x1p-1000;
  return value * std::ldexp(1.0, n);
}

}  // namespace perudan::test_support
