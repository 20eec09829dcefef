/*
 * Tests the steps that decide how a terminal shows pictures: whether to query it, how its reply
 * bytes split into answers and typed keys, which cell size follows, and which format is chosen.
 * The functions get their environment, replies and sizes as arguments, so literal values stand in
 * for a terminal. Answers parsed in the first step are the input of the size and format choices,
 * where a missing answer and a negative one can lead to different results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/terminal_detection.h"

namespace perudan::frontends {
namespace {

TEST(TerminalAnswersTest, ReadsEachAnswerAndKeepsTheKeys) {
  const struct {
    const char* name;
    std::string bytes;
    // Turns true only with a finished primary attributes reply, ESC [ ? ... c. Sizes that arrived
    // before it are kept even while this is false.
    bool complete;
    // Size replies give height before width, while the answers hold width first: "6;17;8t" becomes
    // 8, 17 and "4;425;640t" becomes 640, 425.
    TerminalAnswers answers;
    // Bytes that belong to no finished answer, in their order of arrival: with replies between
    // them, x, Return and the up arrow come out as "x\r\x1b[A".
    std::string rest;
  } cases[] = {
      {"xterm -ti vt340", "\x1b[6;17;8t\x1b[4;425;640t\x1b[?63;1;2;4;6;9;15;16;22;28c", true,
       {true, true, false, 8, 17, 640, 425}, ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", true, {true, false, true, 10, 20, 0, 0}, ""},
      {"kitty says no", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62;c", true, {true, false, false}, ""},
      {"VTE: no sixels, no sizes", "\x1b[?65;1;9c", true, {true, false, false}, ""},
      // Attribute 4 is only sixels among the attributes, not the class.
      {"a VT420 class", "\x1b[?4;6c", true, {true, false, false}, ""},
      {"keys around the answers", "x\x1b[6;16;8t\r\x1b[A\x1b[?62;4c", true, {true, true, false, 8, 16}, "x\r\x1b[A"},
      {"not yet complete", "\x1b[6;16;8t\x1b[?62;", false, {false, false, false, 8, 16}, "\x1b[?62;"},
      // The rest of an answer cut short goes to the key decoder with it.
      {"kitty cut short", "\x1b_Gi=31;O", false, {}, "\x1b_Gi=31;O"},
      {"nothing", "", false, {}, ""},
      // tmux and GNU screen name themselves in the secondary attributes.
      {"tmux", "\x1b[>84;0;0c\x1b[?1;2c", true, {true, false, false, 0, 0, 0, 0, true}, ""},
      {"GNU screen", "\x1b[>83;40900;0c\x1b[?1;2c", true, {true, false, false, 0, 0, 0, 0, true}, ""},
      {"kitty's secondary attributes", "\x1b[>1;4000;29c\x1b[?62;c", true, {true, false, false}, ""},
  };
  for (const auto& c : cases) {
    TerminalAnswers answers;
    std::string rest;
    EXPECT_EQ(read_answers(c.bytes, &answers, &rest), c.complete) << c.name;
    EXPECT_EQ(answers, c.answers) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

TEST(TerminalDetectionTest, ChoosesTheFormatFromEnvironmentAndAnswers) {
  const TerminalAnswers none;
  TerminalAnswers sixels;
  // Three kinds of terminal: one that never replied, one that replied and listed sixels, and one
  // that replied without them. The last differs from silence, since a reply lacking sixels is
  // evidence against them.
  sixels.attributes = sixels.sixels = true;
  TerminalAnswers plain;
  plain.attributes = true;
  TerminalAnswers kitty = plain;
  kitty.kitty_graphics = true;
  const CellSize cells{8, 16};
  const struct {
    const char* name;
    // A format other than kAuto is returned as it is, even inside tmux and with no cell size.
    // Under kAuto, a multiplexer or a missing cell size leads to symbols whatever the answers say.
    TerminalFormat requested;
    // With no answers, TERM alone can settle the format, as for foot and xterm-kitty; iTerm2 is
    // known by TERM_PROGRAM.
    std::vector<std::string> environment;
    TerminalAnswers answers;
    CellSize cells;
    TerminalFormat chosen;
  } cases[] = {
      {"xterm with sixels", TerminalFormat::kAuto, {"TERM=xterm"}, sixels, cells, TerminalFormat::kSixels},
      {"xterm without", TerminalFormat::kAuto, {"TERM=xterm-256color"}, plain, cells, TerminalFormat::kSymbols},
      {"nothing answers", TerminalFormat::kAuto, {"TERM=xterm"}, none, cells, TerminalFormat::kSymbols},
      {"foot from the database", TerminalFormat::kAuto, {"TERM=foot"}, none, cells, TerminalFormat::kSixels},
      {"WezTerm, attributes without 4", TerminalFormat::kAuto, {"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, plain,
       cells, TerminalFormat::kSymbols},
      {"kitty from the database", TerminalFormat::kAuto, {"TERM=xterm-kitty"}, none, cells, TerminalFormat::kKitty},
      {"kitty answering", TerminalFormat::kAuto, {"TERM=xterm-ghostty"}, kitty, cells, TerminalFormat::kKitty},
      {"iTerm2", TerminalFormat::kAuto, {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, plain, cells,
       TerminalFormat::kIterm},
      {"no cell size", TerminalFormat::kAuto, {"TERM=xterm"}, sixels, CellSize{}, TerminalFormat::kSymbols},
      {"tmux", TerminalFormat::kAuto, {"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0"}, sixels, cells,
       TerminalFormat::kSymbols},
      {"screen", TerminalFormat::kAuto, {"TERM=screen", "STY=1.pts-0.host"}, sixels, cells, TerminalFormat::kSymbols},
      {"forced in tmux", TerminalFormat::kSixels, {"TERM=screen", "TMUX=x"}, none, CellSize{}, TerminalFormat::kSixels},
      {"the Linux console", TerminalFormat::kAuto, {"TERM=linux"}, none, cells, TerminalFormat::kSymbols},
      {"symbols forced", TerminalFormat::kSymbols, {"TERM=xterm-kitty"}, kitty, cells, TerminalFormat::kSymbols},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_format(c.requested, c.environment, c.answers, c.cells), c.chosen) << c.name;
}

TEST(TerminalDetectionTest, QueriesOnlyWhereAPictureCanCome) {
  EXPECT_TRUE(wants_queries(TerminalFormat::kAuto, {"TERM=xterm"}));
  EXPECT_FALSE(wants_queries(TerminalFormat::kAuto, {"TERM=xterm", "TMUX=x"}));
  EXPECT_FALSE(wants_queries(TerminalFormat::kAuto, {"TERM=linux"}));
  // A forced picture format still asks inside tmux, where kAuto does not; forced symbols have no
  // use for the answers.
  EXPECT_TRUE(wants_queries(TerminalFormat::kKitty, {"TMUX=x"}));
  EXPECT_FALSE(wants_queries(TerminalFormat::kSymbols, {"TERM=xterm"}));
}

TEST(TerminalDetectionTest, CellSizeFromTheIoctlElseTheAnswers) {
  TerminalAnswers answers;
  answers.cell_width = 9;
  answers.cell_height = 18;
  answers.area_width = 800;
  answers.area_height = 500;
  // The pixel size from the ioctl comes first: 640 / 80 columns is 8 and 425 / 25 rows is 17, so
  // the reported 9 x 18 is passed over.
  EXPECT_EQ(cell_size(80, 25, 640, 425, answers), (CellSize{8, 17}));
  EXPECT_EQ(cell_size(80, 25, 0, 0, answers), (CellSize{9, 18}));
  answers.cell_width = answers.cell_height = 0;
  // With no ioctl pixels and no cell answer, the text area is divided by the grid: 800 / 80 is 10
  // and 500 / 25 is 20.
  EXPECT_EQ(cell_size(80, 25, 0, 0, answers), (CellSize{10, 20}));
  EXPECT_EQ(cell_size(80, 25, 0, 0, TerminalAnswers{}), CellSize{});
}

// A size no font has is no answer: the next source, or none.
TEST(TerminalDetectionTest, CellSizeBeyondAnyFontIsRefused) {
  TerminalAnswers huge;
  huge.cell_width = huge.cell_height = 100000;
  huge.area_width = huge.area_height = 65535;
  // Both sources fail here: the cell answer is far too large, and the area gives 65535 / 80 = 819
  // by 65535 / 25 = 2621.
  EXPECT_EQ(cell_size(80, 25, 0, 0, huge), CellSize{});
  EXPECT_EQ(cell_size(80, 25, 65535, 65535, huge), CellSize{});
  huge.cell_width = huge.cell_height = 2147483647;
  EXPECT_EQ(cell_size(80, 25, 0, 0, huge), CellSize{});
  TerminalAnswers sane = huge;
  sane.cell_width = 10;
  sane.cell_height = 20;
  // A refused ioctl size does not end the search; the sane cell answer is used next.
  EXPECT_EQ(cell_size(80, 25, 65535, 65535, sane), (CellSize{10, 20}));
  // 256 pixels each way is still accepted, so a limit must not be set below it.
  EXPECT_EQ(cell_size(80, 25, 256 * 80, 256 * 25, huge), (CellSize{256, 256}));
  EXPECT_EQ(cell_size(65535, 65535, 0, 0, huge), (CellSize{1, 1}));  // the area over its cells
}

}  // namespace
}  // namespace perudan::frontends
