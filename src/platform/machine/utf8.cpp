/*
 * Encoding and decoding both move six bits per continuation byte. The decoder sizes a sequence by
 * its lead byte, checks each later byte before using it, and shortens the caller's view on every
 * return, so a loop that runs until the view is empty ends.
 */
#include "platform/machine/utf8.h"

#include <cassert>

namespace perudan::machine {

void append_utf8(std::string& out, char32_t c) {
  assert(c <= 0x10FFFF && "not a code point");
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t next_code_point(std::string_view& in) {
  assert(!in.empty() && "nothing to decode");
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  const std::uint8_t b0 = byte(0);
  const std::size_t length = utf8_sequence_length(b0);
  if (length <= 1) {
    in.remove_prefix(1);
    return length == 1 ? b0 : kReplacementCharacter;
  }
  // The mask keeps the lead's payload bits: E3 81 82 starts with 3, then becomes 0xC1 and finally
  // 0x3042.
  char32_t c = b0 & (0x7F >> length);
  // The second byte's range; it narrows that of a continuation byte.
  std::uint8_t low = 0x80, high = 0xBF;
  if (b0 == 0xE0) low = 0xA0;   // no overlong forms
  if (b0 == 0xED) high = 0x9F;  // no surrogates
  if (b0 == 0xF0) low = 0x90;
  if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  for (std::size_t i = 1; i < length; ++i) {
    const bool in_range =
        i < in.size() && (i == 1 ? byte(i) >= low && byte(i) <= high : is_utf8_continuation(byte(i)));
    // The offending byte stays in the view: E3 81 41 gives one replacement for two bytes, then
    // 'A'. Input cut short is used up here.
    if (!in_range) {
      in.remove_prefix(i);
      return kReplacementCharacter;
    }
    c = c << 6 | (byte(i) & 0x3F);
  }
  in.remove_prefix(length);
  return c;
}

}  // namespace perudan::machine
