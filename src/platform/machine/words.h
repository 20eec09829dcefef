// Eight bytes as one 64-bit word, the first byte the lowest on every
// machine: both planes compare, search and fill runs a word at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>

namespace perudan::machine {

using Word = std::uint64_t;
inline constexpr int kWordBytes = sizeof(Word);
// Times a byte: that byte in every place.
inline constexpr Word kEveryByte = 0x0101010101010101u;

inline Word load_word(const void* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The first n bytes (1 to 8) at p, the others 0.
inline Word load_bytes(const void* p, int n) {
  if (n == kWordBytes) return load_word(p);
  Word w = 0;
  std::memcpy(&w, p, static_cast<std::size_t>(n));
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The low n bytes (1 to 8) of a word set.
inline constexpr Word first_bytes(int n) { return ~Word{0} >> 8 * (kWordBytes - n); }

inline void store_word(void* p, Word w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

// Of a nonzero word, the first and the last byte that is not 0.
inline int first_nonzero_byte(Word w) { return std::countr_zero(w) / 8; }
inline int last_nonzero_byte(Word w) { return (63 - std::countl_zero(w)) / 8; }

}  // namespace perudan::machine
