/*
 * Checks the conversions between UTF-8 and Shift-JIS in both directions. Tables of short texts fix
 * the expected bytes and the handling of malformed input; then the conversion of single characters
 * is compared with iconv's CP932 over the whole 16-bit range, surrogates left out. The last test
 * covers the _sj literal, whose converted text must keep one address from call to call.
 */
#include "platform/machine/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace perudan::machine {
namespace {

using namespace literals;

TEST(SjisTest, EncodesTheProgramsTexts) {
  struct Case {
    std::string utf8, sjis;
  } cases[] = {
      {"ペルダン", "\x83\x79\x83\x8B\x83\x5F\x83\x93"},
      {"Version １．０", "Version \x82\x50\x81\x44\x82\x4F"},
      {"｢ｽﾍﾟｰｽ｣", "\xA2\xBD\xCD\xDF\xB0\xBD\xA3"},  // half-width: one byte each
      {"%f゜ ｍ/s", "%f\x81\x4B \x82\x8D/s"},
      {"　\x1b[7m\r\n", "\x81\x40\x1b[7m\r\n"},
      {"\\~", "\\~"},
      {"〜¥", "\x81\x60\x5C"},  // taken one way only
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_sjis(c.utf8), c.sjis) << c.utf8;
}

// Literals such as "\xFF" "a" are written in two pieces because a hex escape swallows every hex
// digit that follows, and a is one.
TEST(SjisTest, UnencodableOrMalformedBecomesOneSubstituteEach) {
  const std::string sub(kSjisSubstitute);
  struct Case {
    std::string utf8, sjis;
  } cases[] = {
      {"a한b", "a" + sub + "b"},
      {"😀", sub},
      {"\xFF" "a", sub + "a"},
      {"\xE3\x81" "a", sub + "a"},     // cut short: one for the whole prefix
      {"\xC0\xAF", sub + sub},         // overlong
      {"\xED\xA0\x80", sub + sub + sub},  // a surrogate
      {"\xE3\x81\x82\x80", "\x82\xA0" + sub},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_sjis(c.utf8), c.sjis) << c.utf8;
}

TEST(SjisTest, DecodesToUtf8) {
  struct Case {
    std::string sjis, utf8;
  } cases[] = {
      {"\x83\x79\x83\x8B\x83\x5F\x83\x93", "ペルダン"},
      {"\xBD\xCD\xDF", "ｽﾍﾟ"},
      {"\x81\xAC", "〓"},
      {"\x85\x40", "\uFFFD"},  // a pair with no character
      {"\x80" "A", "\uFFFD" "A"},
      {"a\x82", "a\uFFFD"},  // lead byte at the end
      {"\x82 ", "\uFFFD "},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis_to_utf8(c.sjis), c.utf8) << c.utf8;
  EXPECT_EQ(sjis_to_unicode(0x82A0), U'あ');
  EXPECT_EQ(sjis_to_unicode('A'), U'A');
  // Zero is the answer for a code with no character; the replacement character appears only in the
  // UTF-8 conversion above.
  EXPECT_EQ(sjis_to_unicode(0x8540), 0u);
  EXPECT_EQ(sjis_to_unicode(0xFF), 0u);
}

// The built-in tables against iconv's CP932, for every code and every code
// point of the Basic Multilingual Plane.
class Iconv {
 public:
  // iconv_open takes the target encoding first. It can fail, so available() has to be asked before
  // convert() is used.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  bool available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts one short piece of text, or gives nullopt if iconv refuses it or leaves input over.
  // The string is taken by value because iconv wants a pointer to non-const input.
  std::optional<std::string> convert(std::string in) {
    // A call with null buffers puts the descriptor back in its initial state, so a conversion that
    // failed earlier can't affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char out[16];
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
      return std::nullopt;
    // out_left counts the unused bytes: 12 left of 16 means a result of 4.
    return std::string(out, sizeof out - out_left);
  }

 private:
  iconv_t cd_;
};

std::string ucs4le(char32_t c) {
  // Lowest byte first: U+3042 becomes 42 30 00 00. The top byte is zero for every code point, as
  // none exceeds 0x10FFFF.
  return {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), '\0'};
}

char32_t from_ucs4le(const std::string& b) {
  // The step through unsigned char keeps bytes from 0x80 up from being sign-extended over the
  // higher bytes.
  const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(b[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

TEST(SjisTest, TablesAgreeWithIconvCp932) {
  Iconv decoder("UCS-4LE", "CP932"), encoder("CP932", "UCS-4LE"), to_utf8("UTF-8", "UCS-4LE");
  if (!decoder.available() || !encoder.available() || !to_utf8.available()) GTEST_SKIP() << "iconv has no CP932";
  for (unsigned code = 0; code < 0x10000; ++code) {
    const bool pair = is_sjis_lead(code >> 8) && is_sjis_trail(code & 0xFF);
    // Codes below 0x100 stand for single bytes. Above that only a valid lead and trail make a
    // character, as 0x82 and 0xA0 do in 0x82A0; other values are passed over.
    if (code >= 0x100 && !pair) continue;
    const std::string bytes = code < 0x100 ? std::string(1, static_cast<char>(code))
                                           : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
    const auto utf32 = decoder.convert(bytes);
    // Four bytes are exactly one code point; a refused code, such as a lead byte alone, is
    // expected to give 0.
    const bool decodes = utf32 && utf32->size() == 4;
    const char32_t expected = decodes ? from_ucs4le(*utf32) : 0;
    ASSERT_EQ(sjis_to_unicode(static_cast<std::uint16_t>(code)), expected) << std::hex << code;
  }
  for (char32_t c = 0; c < 0x10000; ++c) {
    // Surrogates are not characters and have no valid UTF-8 form, so there is no input to build
    // for them.
    if (c >= 0xD800 && c < 0xE000) continue;
    const auto sjis = encoder.convert(ucs4le(c));
    const bool encodes = sjis && !sjis->empty() && sjis->size() <= 2;
    ASSERT_EQ(utf8_to_sjis(to_utf8.convert(ucs4le(c)).value()), encodes ? *sjis : std::string(kSjisSubstitute))
        << std::hex << static_cast<unsigned>(c);
  }
}

TEST(SjisTest, LiteralConvertsOnceAndStays) {
  // The lambda makes both calls evaluate the same literal in the source, so equal pointers show
  // that the second call reused the text of the first.
  const auto text = [] { return &"何かキーを押して下さい"_sj.text(); };
  const std::string* first = text();
  EXPECT_EQ(first, text());
  EXPECT_EQ(*first, utf8_to_sjis("何かキーを押して下さい"));
  EXPECT_EQ(*first, "\x89\xBD\x82\xA9\x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2");
  EXPECT_EQ("a"_sj, "a");
}

}  // namespace
}  // namespace perudan::machine
