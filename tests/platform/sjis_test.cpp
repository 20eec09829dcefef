#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace perudan::platform {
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
  EXPECT_EQ(sjis_to_unicode(0x8540), 0u);
  EXPECT_EQ(sjis_to_unicode(0xFF), 0u);
}

TEST(SjisTest, LiteralConvertsOnceAndStays) {
  const auto text = [] { return &"何かキーを押して下さい"_sj; };
  const std::string* first = text();
  EXPECT_EQ(first, text());
  EXPECT_EQ(*first, utf8_to_sjis("何かキーを押して下さい"));
  EXPECT_EQ(*first, "\x89\xBD\x82\xA9\x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2");
  EXPECT_EQ("a"_sj, "a");
}

}  // namespace
}  // namespace perudan::platform
