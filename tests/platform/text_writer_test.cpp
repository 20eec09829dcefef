#include "platform/machine/text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine/sjis.h"
#include "platform/machine/text_plane.h"

namespace perudan::machine {
namespace {

class TextWriterTest : public ::testing::Test {
 protected:
  void write_at(int row, int column, std::string_view utf8) {
    m.cursor_row = row;
    m.cursor_column = column;
    write_text(m, utf8_to_sjis(utf8));
  }
  std::string row(int r) const { return text_row_utf8(m, r); }
  void expect_cursor(int row, int column) const {
    EXPECT_EQ(m.cursor_row, row);
    EXPECT_EQ(m.cursor_column, column);
  }

  Machine m;
};

TEST_F(TextWriterTest, NewLineAndCarriageReturn) {
  write_at(3, 10, "abc\rX\nde");
  EXPECT_EQ(row(3), "X" + std::string(9, ' ') + "abc");
  EXPECT_EQ(row(4), "de");
  expect_cursor(4, 2);
}

TEST_F(TextWriterTest, WrapsPastColumn80) {
  write_at(0, 78, "ABC");
  EXPECT_EQ(m.cell(0, 78).byte, 'A');
  EXPECT_EQ(m.cell(0, 79).byte, 'B');
  EXPECT_EQ(row(1), "C");
  expect_cursor(1, 1);

  // Filling column 80 moves the cursor on at once.
  write_at(5, 0, std::string(80, 'z'));
  expect_cursor(6, 0);
}

TEST_F(TextWriterTest, ScrollsUpPastRow25) {
  write_at(0, 0, "first");
  write_at(1, 0, "second");
  m.set_cell(24, 0, TextCell{'q', TextAttribute::kHighlight});
  write_at(24, 1, "bottom\nnew");
  EXPECT_EQ(row(0), "second");
  EXPECT_EQ(row(23), "qbottom");
  EXPECT_EQ(m.cell(23, 0).attribute, TextAttribute::kHighlight);
  EXPECT_EQ(row(24), "new");
  EXPECT_EQ(m.cell(24, 3), TextCell{});
  expect_cursor(24, 3);

  // The last cell of the plane: writing it scrolls, the next byte starts row 25.
  write_at(24, 79, "YZ");
  EXPECT_EQ(m.cell(23, 79).byte, 'Y');
  EXPECT_EQ(row(24), "Z");
  expect_cursor(24, 1);
}

TEST_F(TextWriterTest, DoubleByteCharacterNeverStraddlesColumn80) {
  write_at(0, 78, "あ");  // fits: columns 79 and 80
  EXPECT_EQ(m.cell(0, 78).kind, CellKind::kLead);
  EXPECT_EQ(m.cell(0, 79).kind, CellKind::kTrail);
  expect_cursor(1, 0);

  m.set_cell(2, 79, TextCell{'k'});
  write_at(2, 79, "いx");  // would straddle: column 80 is left as it was
  EXPECT_EQ(m.cell(2, 79).byte, 'k');
  EXPECT_EQ(row(3), "いx");
  EXPECT_EQ(m.cell(3, 0).kind, CellKind::kLead);
  expect_cursor(3, 3);

  m.set_cell(24, 79, TextCell{'m'});
  write_at(24, 79, "う");  // on the last row it scrolls first
  EXPECT_EQ(row(24), "う");
  EXPECT_EQ(m.cell(23, 79).byte, 'm');
}

TEST_F(TextWriterTest, OverwritingHalfACharacterBlanksTheOtherHalf) {
  struct Case {
    int column;
    const char* text;
    const char* expected;
  } cases[] = {
      {1, "x", " xい"},  // over the trail of あ
      {2, "x", "あx"},   // over the lead of い
      {1, "う", " う"},  // over both: the halves left over are blanks
      {0, "う", "うい"},
      {3, "xy", "あ xy"},
  };
  for (const Case& c : cases) {
    m = Machine{};
    write_at(0, 0, "あい");
    write_at(0, c.column, c.text);
    EXPECT_EQ(row(0), c.expected) << c.column << " " << c.text;
    for (int column = 0; column < 4; ++column) {
      const CellKind kind = m.cell(0, column).kind;
      if (kind == CellKind::kLead) {
        EXPECT_EQ(m.cell(0, column + 1).kind, CellKind::kTrail);
      }
      if (kind == CellKind::kTrail) {
        EXPECT_EQ(m.cell(0, column - 1).kind, CellKind::kLead);
      }
    }
  }
}

TEST_F(TextWriterTest, AttributeSequencesTakeNoColumns) {
  write_at(0, 0, "\x1b[7mAB\x1b[0mC\x1b[47mD");
  expect_cursor(0, 4);
  EXPECT_EQ(row(0), "ABCD");
  EXPECT_EQ(m.cell(0, 0).attribute, TextAttribute::kHighlight);
  EXPECT_EQ(m.cell(0, 1).attribute, TextAttribute::kHighlight);
  EXPECT_EQ(m.cell(0, 2).attribute, TextAttribute::kNormal);
  EXPECT_EQ(m.cell(0, 3).attribute, TextAttribute::kHighlight);
  // The attribute holds across cursor moves.
  write_at(10, 5, "E");
  EXPECT_EQ(m.cell(10, 5).attribute, TextAttribute::kHighlight);
}

// Only the three attribute sequences take no columns: any other ESC is
// text, a control cell, and so is every byte after it, up to where the
// bytes could no longer become one of the three.
TEST_F(TextWriterTest, OtherSequencesAreText) {
  const struct {
    const char* bytes;
    const char* row;  // ESC shows as a blank
    int column;
  } cases[] = {
      {"\x1b[31mA", " [31mA", 6},
      {"\x1b[>1h\x1b[>3l", " [>1h [>3l", 10},
      {"\x1b[47;1mB", " [47;1mB", 8},
      {"\x1b[4\x1b[7mC", " [4C", 4},
      {"\x1b\x1b[0mD", " D", 2},
      {"\x1b[7\x82\xa0", " [7あ", 5},  // the byte after them pairs as ever
  };
  for (const auto& c : cases) {
    m = Machine{};
    write_text(m, c.bytes);
    EXPECT_EQ(row(0), c.row) << c.row;
    EXPECT_EQ(m.cell(0, 0).byte, 0x1B) << c.row;
    expect_cursor(0, c.column);
    EXPECT_EQ(m.escape_length, 0u) << c.row;
  }
  EXPECT_EQ(m.cell(0, 3).kind, CellKind::kLead);
  write_at(2, 0, "\x1b[4");
  write_text(m, "\n");
  EXPECT_EQ(row(2), " [4");
  expect_cursor(3, 0);
}

TEST_F(TextWriterTest, SequenceSplitAcrossCalls) {
  write_at(0, 0, "\x1b");
  write_text(m, "[4");
  write_text(m, "7mX");
  EXPECT_EQ(row(0), "X");
  EXPECT_EQ(m.cell(0, 0).attribute, TextAttribute::kHighlight);
  write_text(m, "\x1b[");
  write_text(m, "31m");
  EXPECT_EQ(row(0), "X [31m");
}

TEST_F(TextWriterTest, ControlBytesTakeACellAndShowAsBlanks) {
  // An ESC that starts no "[" sequence is such a byte; so is a lead byte
  // without its trail.
  write_at(0, 0, "a\x07" "b\x1bZ");
  write_text(m, "\x82");
  write_text(m, "c");
  EXPECT_EQ(row(0), "a b Z c");
  EXPECT_EQ(m.cell(0, 1).byte, 0x07);
  EXPECT_EQ(m.cell(0, 3).byte, 0x1B);
  expect_cursor(0, 7);
}

// A run of characters stored a word at a time leaves what writing its
// bytes leaves: over cut pairs at both ends, up to column 80 and at the
// plane's last cells; refused, with nothing changed, while a sequence is
// pending or past the row's end.
TEST_F(TextWriterTest, RunOfCharactersAsItsBytes) {
  struct Case {
    int row, column;
    const char* under;  // written first, at the same place minus one column
    const char* run;
    bool taken;
  } cases[] = {
      {2, 10, "漢字漢字漢字", "ab字cdefghij漢", true},
      {2, 70, "", "0123456789", true},
      {24, 68, "字字字字字字", "x漢字yz12345", true},
      {3, 75, "", "abcdef", false},
      {4, 0, "\x1b[4", "abc", false},
  };
  for (const Case& c : cases) {
    Machine reference;
    for (Machine* machine : {&m, &reference}) {
      *machine = Machine{};
      machine->cursor_row = c.row;
      machine->cursor_column = std::max(c.column - 1, 0);
      write_text(*machine, utf8_to_sjis(c.under));
      machine->cursor_row = c.row;
      machine->cursor_column = c.column;
    }
    const std::string bytes = utf8_to_sjis(c.run);
    std::vector<CellKind> kinds(bytes.size());
    character_kinds(bytes, kinds.data());
    const Machine before = m;
    ASSERT_EQ(write_characters(m, bytes, kinds.data()), c.taken) << c.run;
    if (!c.taken) {
      EXPECT_EQ(m, before) << c.run;
      continue;
    }
    write_text(reference, bytes);
    EXPECT_EQ(m, reference) << c.run;
    EXPECT_EQ(m.dirty_cells, reference.dirty_cells) << c.run;
  }
}

TEST_F(TextWriterTest, EraseBackBlanksAndCrossesRows) {
  write_at(3, 78, "abc");
  erase_back(m, 2);
  EXPECT_EQ(row(3), std::string(78, ' ') + "a");
  EXPECT_EQ(row(4), "");
  expect_cursor(3, 79);

  // Over the second half of a double-byte character: the first half goes
  // too, a blank of its own.
  write_at(5, 0, "あい");
  erase_back(m, 1);
  EXPECT_EQ(row(5), "あ");
  EXPECT_EQ(m.cell(5, 2), (TextCell{' ', TextAttribute::kNormal, CellKind::kSingle}));

  write_at(0, 0, "x");
  erase_back(m, 3);  // stops at the corner
  expect_cursor(0, 0);
  EXPECT_EQ(row(0), "");
}

}  // namespace
}  // namespace perudan::machine
