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

}  // namespace
}  // namespace perudan::frontends
