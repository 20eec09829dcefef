#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "frontends/terminal/frame_composer.h"
#include "frontends/terminal/frame_writer.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {
namespace {

using machine::CellKind;
using machine::TextAttribute;
using machine::TextCell;

TerminalCell text(char32_t code, CellSpan span = CellSpan::kOne) { return TerminalCell{code, 7, 0, false, span}; }

// A writer that has drawn the blank picture once, so that what follows is
// only the difference.
class FrameWriterTest : public ::testing::Test {
 protected:
  FrameWriterTest() : writer(ColourMode::kBasic8) { writer.update(blank); }
  CellGrid blank{};
  FrameWriter writer;
};

TEST_F(FrameWriterTest, FirstFrameClearsAndDrawsEveryCell) {
  FrameWriter fresh(ColourMode::kBasic8);
  const std::string out = fresh.update(blank);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), machine::kTextColumns * machine::kTextRows);
}

TEST_F(FrameWriterTest, IdenticalFrameWritesNothing) { EXPECT_EQ(writer.update(blank), ""); }

TEST_F(FrameWriterTest, ForgetRedrawsEverything) {
  writer.forget();
  EXPECT_EQ(writer.update(blank).rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

struct DiffCase {
  const char* name;
  // Listings and failures show the case by its name, not its bytes.
  friend void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::pair<int, TerminalCell>> cells;  // index, cell
  std::string bytes;
};

const DiffCase kDiffCases[] = {
    {"OneCell", {{cell_index(4, 10), text('X')}}, "\x1b[5;11H\x1b[37mX"},
    {"AdjacentCellsOneMove", {{cell_index(4, 10), text('X')}, {cell_index(4, 11), text('Y')}}, "\x1b[5;11H\x1b[37mXY"},
    {"GapSkippedForward", {{cell_index(4, 10), text('X')}, {cell_index(4, 13), text('Y')}},
     "\x1b[5;11H\x1b[37mX\x1b[2CY"},
    {"Reverse", {{0, TerminalCell{'A', 7, 0, true}}}, "\x1b[H\x1b[7;37mA"},
    {"ReverseBlankNeedsNoBackground", {{0, TerminalCell{' ', 7, 0, true}}}, "\x1b[H\x1b[7;37m "},
    {"GraphicsColours", {{0, TerminalCell{U'▐', 2, 1}}}, "\x1b[H\x1b[32;44m\xe2\x96\x90"},
    {"WideCharacterAdvancesTwo",
     {{0, text(U'ア', CellSpan::kWideStart)}, {1, text(' ', CellSpan::kWideEnd)}, {2, text('Z')}},
     "\x1b[H\x1b[37m\xe3\x82\xa2Z"},
    // "↓" may take one column or two: its second half is blanked first, and
    // the next cell is positioned explicitly.
    {"AmbiguousWideCharacter",
     {{0, text(U'↓', CellSpan::kWideStart)}, {1, text(' ', CellSpan::kWideEnd)}, {2, text('Z')}},
     "\x1b[1;2H\x1b[37m \x1b[H\xe2\x86\x93\x1b[1;3HZ"},
    {"AmbiguousBlockSymbol", {{0, TerminalCell{U'▀', 7, 0}}, {1, text('Z')}},
     "\x1b[H\x1b[37m\xe2\x96\x80\x1b[1;2HZ"},
    {"LastColumnThenNextRow", {{cell_index(0, 79), text('A')}, {cell_index(1, 0), text('B')}},
     "\x1b[1;80H\x1b[37mA\x1b[2HB"},
};

class FrameDiffTest : public FrameWriterTest, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(FrameDiffTest, WritesOnlyTheChange) {
  CellGrid next = blank;
  for (const auto& [index, cell] : GetParam().cells) next[index] = cell;
  EXPECT_EQ(writer.update(next), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Diffs, FrameDiffTest, ::testing::ValuesIn(kDiffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourModeTest, FromEnvironment) {
  EXPECT_EQ(colour_mode_from_environment("truecolor", "xterm"), ColourMode::kTrueColour);
  EXPECT_EQ(colour_mode_from_environment("24bit", nullptr), ColourMode::kTrueColour);
  EXPECT_EQ(colour_mode_from_environment(nullptr, "tmux-256color"), ColourMode::kIndexed256);
  EXPECT_EQ(colour_mode_from_environment("", "linux"), ColourMode::kBasic8);
  EXPECT_EQ(colour_mode_from_environment(nullptr, nullptr), ColourMode::kBasic8);
}

TEST(ColourModeTest, ColoursAreExactInEveryMode) {
  const CellGrid blank{};
  CellGrid next = blank;
  next[0] = TerminalCell{U'▐', 4, 6};  // red on yellow
  const std::pair<ColourMode, std::string> cases[] = {
      {ColourMode::kBasic8, "\x1b[31;43m"},
      {ColourMode::kIndexed256, "\x1b[38;5;196;48;5;226m"},
      {ColourMode::kTrueColour, "\x1b[38;2;255;0;0;48;2;255;255;0m"},
  };
  for (const auto& [mode, sgr] : cases) {
    FrameWriter writer(mode);
    writer.update(blank);
    EXPECT_EQ(writer.update(next), "\x1b[H" + sgr + "\xe2\x96\x90");
  }
}

// Whatever bytes the program leaves on the text plane (a user ID may hold
// escape sequences), the terminal gets only printable characters and the
// writer's own sequences.
TEST(FrameWriterSafetyTest, TextPlaneBytesNeverReachTheTerminalRaw) {
  machine::Machine machine;
  for (int i = 0; i < 256 * 2; ++i) {
    const int row = i / machine::kTextColumns, column = i % machine::kTextColumns;
    machine.set_cell(row, column, TextCell{static_cast<std::uint8_t>(i), TextAttribute::kNormal, CellKind::kSingle});
  }
  // Double-byte halves in every combination of lead and trail kinds.
  for (int i = 0; i < 256; ++i) {
    const CellKind kind = i % 3 == 0 ? CellKind::kLead : i % 3 == 1 ? CellKind::kTrail : CellKind::kSingle;
    machine.set_cell(10 + i / machine::kTextColumns, i % machine::kTextColumns,
                     TextCell{static_cast<std::uint8_t>(i), TextAttribute::kHighlight, kind});
  }
  FrameWriter writer(ColourMode::kTrueColour);
  const std::string written = writer.update(compose_frame(machine, CellGrid{}));
  // What is left without the writer's own sequences, ESC [ digits ; and H C J m.
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written.compare(i, 2, "\x1b[") == 0) {
      const std::size_t end = written.find_first_not_of("0123456789;", i + 2);
      if (end != std::string::npos && std::string_view("HCJm").find(written[end]) != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += written[i];
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    ASSERT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int(b) << " at " << i;
    // No C1 control in UTF-8 (U+0080..U+009F is C2 80..C2 9F).
    if (b == 0xC2 && i + 1 < out.size()) {
      ASSERT_GE(static_cast<unsigned char>(out[i + 1]), 0xA0);
    }
  }
}

}  // namespace
}  // namespace perudan::frontends
