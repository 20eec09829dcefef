// UTF-8, the encoding of sources, command lines, terminals and windows:
// the one place that encodes it, measures its sequences and decodes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace perudan::machine {

// What malformed input decodes to.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Bytes in the sequence that `lead` starts: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that starts none (a continuation byte, C0, C1, F5-FF).
constexpr std::size_t utf8_sequence_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The bytes after the first of a sequence.
constexpr bool is_utf8_continuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Appends the encoding of `c` (at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// One code point from the front of `in` (not empty), consumed. A malformed
// sequence gives kReplacementCharacter and consumes its longest
// well-formed prefix (at least one byte), so the bytes after it are read
// afresh.
char32_t next_code_point(std::string_view& in);

}  // namespace perudan::machine
