#include "frontends/common/quoted.h"

#include <gtest/gtest.h>

namespace perudan::frontends {
namespace {

// Nothing in a quoted name can end the line, move the cursor, set a
// title or close the quotes early; what a terminal shows as text stays.
TEST(Quoted, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string_view in;
    const char* out;
  } cases[] = {
      {"plain.png", "'plain.png'"},
      {"", "''"},
      {"a\nperudan: forged", "'a\\nperudan: forged'"},
      {"\x1b]0;title\x07", "'\\e]0;title\\x07'"},
      {"tab\there\r", "'tab\\there\\r'"},
      {std::string_view("nul\0byte", 8), "'nul\\x00byte'"},
      {"del\x7f", "'del\\x7f'"},
      {"it's a \\ name", "'it\\'s a \\\\ name'"},
      {"ペルダン.png", "'ペルダン.png'"},
      {"\xef\xbf\xbd", "'\xef\xbf\xbd'"},                 // U+FFFD itself is text
      {"csi\xc2\x9b" "2J", "'csi\\xc2\\x9b2J'"},          // U+009B, a C1 control
      {"bad\xff\xfe", "'bad\\xff\\xfe'"},                 // no UTF-8
      {"cut\xe3\x83", "'cut\\xe3\\x83'"},                 // a character cut short
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},              // a surrogate's encoding
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.in), c.out) << c.out;
}

// Every C1 control, U+0080 to U+009F, as its two bytes; the characters
// on either side of the range as themselves.
TEST(Quoted, EscapesEveryC1Control) {
  constexpr char kHex[] = "0123456789abcdef";
  for (char32_t c = 0x80; c <= 0x9f; ++c) {
    const std::string utf8 = {'\xc2', static_cast<char>(c)};
    EXPECT_EQ(frontends::quoted(utf8), std::string("'\\xc2\\x") + kHex[c >> 4] + kHex[c & 0xf] + "'") << std::hex << +c;
  }
  EXPECT_EQ(quoted("\x7e\xc2\xa0"), "'~\xc2\xa0'");
}

}  // namespace
}  // namespace perudan::frontends
