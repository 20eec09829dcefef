// The 128-bit product of two 64-bit words, as two words: the software
// extended type's products.
#pragma once

#include <cstdint>

namespace perudan::arith {

struct WordPair {
  std::uint64_t high, low;
  friend bool operator==(WordPair, WordPair) = default;
};

// From four products of 32-bit parts, in 64-bit arithmetic only.
constexpr WordPair product_by_parts(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kPart = 0xffffffffu;
  const std::uint64_t a0 = a & kPart, a1 = a >> 32, b0 = b & kPart, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // At most three 32-bit parts: no carry is lost.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kPart) + (p10 & kPart);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & kPart)};
}

// In WebAssembly by parts, since there a 128-bit product is a call to a
// helper working through memory; natively the processor's one
// instruction that gives both words.
inline WordPair word_product(std::uint64_t a, std::uint64_t b) {
#if defined(__wasm__)
  return product_by_parts(a, b);
#else
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#endif
}

}  // namespace perudan::arith
