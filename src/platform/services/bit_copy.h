// std::bit_cast where the C++20 library lacks it (emscripten's libc++):
// the object representation of `from` as a To of the same size.
#pragma once

#include <cstring>
#include <type_traits>

namespace perudan::arith {

template <typename To, typename From>
To bit_copy(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace perudan::arith
