/*
 * Walks the text from the front, taking one ASCII special character or one decoded sequence at a
 * time, and appends it as it is, behind a backslash or as byte escapes.
 */
#include "frontends/common/quoted.h"

#include <cstdint>

#include "platform/machine/utf8.h"

namespace perudan::frontends {

namespace {

// Byte 0x07 becomes \x07, high digit first.
void append_escape(std::string& out, std::uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case 0x1b: out += "\\e"; return;
    default: break;
  }
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "'";
  while (!text.empty()) {
    const auto lead = static_cast<std::uint8_t>(text.front());
    if (lead == '\\' || lead == '\'') {
      (out += '\\') += static_cast<char>(lead);
      text.remove_prefix(1);
      continue;
    }
    if (lead < 0x20 || lead == 0x7f) {
      append_escape(out, lead);
      text.remove_prefix(1);
      continue;
    }
    std::string_view rest = text;
    const char32_t c = machine::next_code_point(rest);
    // The bytes the decoder consumed, found from how much shorter rest became.
    const std::string_view sequence = text.substr(0, text.size() - rest.size());
    // A malformed byte, or a C1 control (U+0080 to U+009F, which some
    // terminals obey as ESC sequences): each byte as an escape.
    const bool malformed = c == machine::kReplacementCharacter && sequence != "\xef\xbf\xbd";
    // A genuine U+FFFD decodes to the same value as a malformed byte, so its bytes tell them apart
    // and it stays. U+0085 comes out as \xc2\x85.
    if (malformed || (c >= 0x80 && c <= 0x9f)) {
      for (const char byte : sequence) append_escape(out, static_cast<std::uint8_t>(byte));
    } else {
      out += sequence;
    }
    text = rest;
  }
  return out + "'";
}

}  // namespace perudan::frontends
