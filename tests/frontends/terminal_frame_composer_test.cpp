/*
 * Checks how the machine's text is laid over a grid of graphics to make the frame a terminal
 * shows. Each case puts cells straight into row 0, composes them over a uniform green grid and
 * compares the outcome column by column. The uniform grid makes it plain whether a cell shows text
 * or lets the graphics through. last_text_row then compares a composed frame with the same
 * graphics to find how far down the text reaches.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "frontends/terminal/frame_composer.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {
namespace {

using machine::CellKind;
using machine::TextAttribute;
using machine::TextCell;

constexpr TextAttribute kNormal = TextAttribute::kNormal;
constexpr TextAttribute kHighlight = TextAttribute::kHighlight;

// Graphics behind every cell: a green block, so blanks show it.
CellGrid green_graphics() {
  CellGrid grid;
  grid.fill(TerminalCell{U' ', 7, 2});
  return grid;
}

struct ComposeCase {
  const char* name;
  // Listings and failures show the case by its name, not its bytes.
  friend void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }
  std::vector<TextCell> row;     // from column 0 of row 0
  std::vector<TerminalCell> cells;  // expected from column 0
};

// Equal to the fill of green_graphics(), so expecting it means that the text left the graphics
// showing.
const TerminalCell kGreen{U' ', 7, 2};
// A highlighted blank is visible, so it covers the green with colour 0 in reverse.
const TerminalCell kReverseBlank{U' ', 7, 0, true};

// The bytes are Shift_JIS: 0x83 0x41 is one character over two cells, a wide start and a wide end.
// A lead or trail without its partner counts as blank.
const ComposeCase kComposeCases[] = {
    {"Ascii", {{'A', kNormal, CellKind::kSingle}}, {{U'A', 7, 0}}},
    {"BlankShowsGraphics", {{' ', kNormal, CellKind::kSingle}}, {kGreen}},
    {"HighlightedBlankIsReverse", {{' ', kHighlight, CellKind::kSingle}}, {kReverseBlank}},
    {"HighlightedLetter", {{'+', kHighlight, CellKind::kSingle}}, {{U'+', 7, 0, true}}},
    {"ControlBytesBlank",
     {{0x1B, kNormal, CellKind::kSingle}, {0x07, kNormal, CellKind::kSingle}, {0x7F, kNormal, CellKind::kSingle}},
     {kGreen, kGreen, kGreen}},
    {"HalfWidthKatakana", {{0xB1, kNormal, CellKind::kSingle}}, {{U'ｱ', 7, 0}}},
    {"DoubleByte",
     {{0x83, kNormal, CellKind::kLead}, {0x41, kNormal, CellKind::kTrail}},
     {{U'ア', 7, 0, false, CellSpan::kWideStart}, {U' ', 7, 0, false, CellSpan::kWideEnd}}},
    {"IdeographicSpaceShowsGraphics",
     {{0x81, kNormal, CellKind::kLead}, {0x40, kNormal, CellKind::kTrail}},
     {kGreen, kGreen}},
    {"OrphanLeadAndTrailBlank",
     {{0x83, kNormal, CellKind::kLead}, {'x', kNormal, CellKind::kSingle}, {0x41, kNormal, CellKind::kTrail}},
     {kGreen, {U'x', 7, 0}, kGreen}},
};

class FrameComposerTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(FrameComposerTest, Cells) {
  machine::Machine machine;
  const ComposeCase& c = GetParam();
  // Setting cells directly allows rows with control bytes and orphaned halves of characters.
  for (std::size_t i = 0; i < c.row.size(); ++i) machine.set_cell(0, static_cast<int>(i), c.row[i]);
  const CellGrid frame = compose_frame(machine, green_graphics());
  for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(frame[i], c.cells[i]) << "column " << i;
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Compose, FrameComposerTest, ::testing::ValuesIn(kComposeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LastTextRowTest, CountsVisibleText) {
  machine::Machine machine;
  const CellGrid graphics = green_graphics();
  // The result is a count of rows, not an index: 0 means no text, and a letter in row 2 gives 3.
  EXPECT_EQ(last_text_row(compose_frame(machine, graphics), graphics), 0);
  machine.set_cell(2, 5, TextCell{'a', kNormal, CellKind::kSingle});
  EXPECT_EQ(last_text_row(compose_frame(machine, graphics), graphics), 3);
  // A highlighted blank differs from the graphics beneath it, so it counts as text and row 6 gives
  // 7.
  machine.set_cell(6, 0, TextCell{' ', kHighlight, CellKind::kSingle});
  EXPECT_EQ(last_text_row(compose_frame(machine, graphics), graphics), 7);
}

}  // namespace
}  // namespace perudan::frontends
