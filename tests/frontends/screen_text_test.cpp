#include "frontends/common/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/sjis.h"
#include "platform/machine/text_writer.h"

namespace perudan::frontends {
namespace {

using machine::Machine;

void write_at(Machine& m, int row, int column, const std::string& utf8) {
  m.cursor_row = row;
  m.cursor_column = column;
  machine::write_text(m, machine::utf8_to_sjis(utf8));
}

TEST(ScreenText, RowsAsTextWithTheirHighlightsCountedInCharacters) {
  Machine m;
  write_at(m, 0, 2, "何かキーを押して下さい");
  // Double-byte characters and a half-width one before the highlight, the
  // highlight's trailing blanks past the text dropped.
  write_at(m, 5, 0, "設定ｱ \x1b[47m初速度変更\x1b[0m");
  write_at(m, 24, 52, "  \x1b[7m上段\x1b[0m  中段");
  write_at(m, 7, 70, "\x1b[7m        \x1b[0m");  // reverse blanks only
  write_at(m, 9, 0, "A\x1b[7m   \x1b[0m");
  const ScreenText text = read_screen_text(m);
  EXPECT_EQ(text.rows[0], "  何かキーを押して下さい");
  EXPECT_EQ(text.rows[5], "設定ｱ 初速度変更");
  EXPECT_EQ(text.rows[24], std::string(54, ' ') + "上段  中段");
  EXPECT_EQ(text.rows[7], "");
  EXPECT_EQ(text.highlights, (std::vector<TextSpan>{{5, 4, 9}, {24, 54, 56}}));
  EXPECT_EQ(text.input_row, -1);
}

TEST(ScreenText, TheInputPositionOnlyWhileALineIsAwaited) {
  Machine m;
  write_at(m, 12, 10, "希望時間 12");  // the cursor after "12"
  EXPECT_EQ(read_screen_text(m).input_row, -1);
  m.awaiting_line = true;
  const ScreenText text = read_screen_text(m);
  EXPECT_EQ(text.input_row, 12);
  EXPECT_EQ(text.input_at, 10 + 4 + 3);  // characters, not columns
}

}  // namespace
}  // namespace perudan::frontends
