// The farewell's texts, the password mask counted in Shift-JIS characters,
// and where each mode leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/text_plane.h"
#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

TEST_F(StageTest, PasswordMaskCountsShiftJisCharacters) {
  const struct {
    std::string password;
    const char* mask;
  } cases[] = {
      {"", ""},
      {"abc", "***"},
      {"\x83\x70\x83\x58" "1", "***"},  // パス1
      {"\xB1\xB2", "**"},               // half-width katakana, one byte each
      {"a\x83", "**"},                  // a lead byte without its trail
  };
  for (const auto& c : cases) {
    std::string user = "taro", password = c.password;
    char program[] = "perudan";
    char* argv[] = {program, user.data(), password.data(), nullptr};
    farewell(3, argv);
    EXPECT_EQ(machine::text_row_utf8(machine, 0),
              std::string(" あなたの User ID は taro 、 Passwordは ") + c.mask + "です")
        << c.mask;
    EXPECT_EQ(machine::text_row_utf8(machine, 1), "ご利用ありがとうございました。");
    EXPECT_EQ(machine.cursor_row, 2);
    EXPECT_EQ(machine.cursor_column, 0);
  }
}

// The plain farewell stops after its last character, on row 3.
TEST_F(StageTest, PlainFarewellEndsWithoutLineBreak) {
  char program[] = "perudan";
  char* argv[] = {program, nullptr};
  farewell(1, argv);
  EXPECT_EQ(machine::text_row_utf8(machine, 2), "御感想等のメールをお待ちしてます");
  EXPECT_EQ(machine.cursor_row, 2);
  EXPECT_EQ(machine.cursor_column, 32);
}

}  // namespace
}  // namespace perudan::simulation
