// Shift-JIS as the text plane holds it (the CP932 repertoire), and the
// conversions to and from the UTF-8 of sources, command lines and hosts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace perudan::machine {

// Lead bytes of double-byte characters.
constexpr bool is_sjis_lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool is_sjis_trail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A character Shift-JIS cannot encode becomes this one visible substitute
// (the geta mark 〓), never dropped; malformed UTF-8 likewise.
inline constexpr std::string_view kSjisSubstitute = "\x81\xAC";

std::string utf8_to_sjis(std::string_view utf8);

// A byte or pair that decodes to nothing becomes U+FFFD.
std::string sjis_to_utf8(std::string_view sjis);

// The Unicode code point of one Shift-JIS character (one byte, or a lead
// and a trail as (lead << 8) | trail); 0 if it has none.
char32_t sjis_to_unicode(std::uint16_t code);

// Generated at build time (sjis_data.cpp) from iconv's CP932; read them
// through the conversions above.
namespace sjis_data {
// Every code that decodes, ascending, with the code point it decodes to.
extern const std::size_t kDecodedCount;
extern const std::uint16_t kDecodedCodes[];
extern const char16_t kDecodedCodePoints[];
// Every code point that encodes, ascending, with its code.
extern const std::size_t kEncodedCount;
extern const char16_t kEncodedCodePoints[];
extern const std::uint16_t kEncodedCodes[];
}  // namespace sjis_data

namespace literals {

// A string literal as a template argument: its UTF-8 bytes without the
// terminating NUL.
template <std::size_t kSize>
struct Utf8Literal {
  char bytes[kSize];
  constexpr Utf8Literal(const char (&text)[kSize]) { std::copy_n(text, kSize, bytes); }
  constexpr std::string_view view() const { return {bytes, kSize - 1}; }
};

// A converted literal: bytes that stay where they are, unchanged, while
// the program runs, so that printf may know a format by its address.
class SjisLiteral {
 public:
  explicit SjisLiteral(const std::string& text) : text_(&text) {}
  const std::string& text() const { return *text_; }
  operator const std::string&() const { return *text_; }
  operator std::string_view() const { return *text_; }
  friend bool operator==(SjisLiteral a, std::string_view b) { return a.text() == b; }

 private:
  const std::string* text_;
};

// "ペルダン"_sj: the program's texts are written as UTF-8 and converted
// once, on first use, to Shift-JIS; each literal keeps its own copy, so
// using it again costs no lookup.
template <Utf8Literal kText>
SjisLiteral operator""_sj() {
  static const std::string converted = utf8_to_sjis(kText.view());
  return SjisLiteral(converted);
}

}  // namespace literals

}  // namespace perudan::machine
