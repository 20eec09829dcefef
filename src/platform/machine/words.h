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

// The first n bytes (1 to 8) at p, the others 0: two loads of a fixed
// size that overlap in the middle (the same bytes, so they combine by or),
// not a copy of a variable length, which is a call.
inline Word load_bytes(const void* p, int n) {
  const auto* const bytes = static_cast<const unsigned char*>(p);
  if (n == kWordBytes) return load_word(p);
  const auto load = [](const unsigned char* at, auto value) {
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
      value = static_cast<decltype(value)>(__builtin_bswap64(value) >> 8 * (kWordBytes - sizeof value));
    return Word{value};
  };
  if (n >= 4) return load(bytes, std::uint32_t{}) | load(bytes + n - 4, std::uint32_t{}) << 8 * (n - 4);
  if (n >= 2) return load(bytes, std::uint16_t{}) | load(bytes + n - 2, std::uint16_t{}) << 8 * (n - 2);
  return bytes[0];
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
