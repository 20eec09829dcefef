// The Settings menu and its Centre-line sub-menu: highlight, keys, and the
// typed values, including a line without a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine/text_plane.h"
#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

TEST_F(StageTest, SpaceMovesTheHighlightAndWrapsAfterItemFour) {
  for (int spaces = 0; spaces <= 4; ++spaces) {
    if (spaces > 0) {
      type(" ");
      ASSERT_EQ(run(settings_menu), Stage::kSettingsMenu);
    }
    EXPECT_EQ(run(settings_menu), std::nullopt);
    const int item = spaces % 4 + 1;
    for (int row = 22; row <= 25; ++row) {
      EXPECT_EQ(highlighted(row, 30), row - 21 == item) << spaces << " spaces, row " << row;
      EXPECT_EQ(highlighted(row, 39), row - 21 == item) << spaces << " spaces, row " << row;
      EXPECT_FALSE(highlighted(row, 40));
      EXPECT_FALSE(highlighted(row, 1));
    }
  }
}

TEST_F(StageTest, SettingsMenuKeys) {
  const struct {
    std::int16_t item;
    const char* keys;
    Stage next;
  } cases[] = {
      {1, "\x1b", Stage::kResultScreen},
      {2, "x\t\x1b", Stage::kResultScreen},
      {4, "\r", Stage::kCentreLineMenu},
  };
  for (const auto& c : cases) {
    s.jiyuu_tmp_6 = c.item;
    type(c.keys);
    EXPECT_EQ(run(settings_menu), c.next) << c.keys;
    EXPECT_TRUE(machine.keys.empty());
  }
}

// Two visits to one prompt. A line without a number is dropped whole, so
// the next prompt waits for a new line; otherwise scanf's buffering holds.
TEST_F(StageTest, ValuePromptsTakeWhatScanfDelivers) {
  const struct {
    std::int16_t item;
    const char* keys;
    float first, second;
  } cases[] = {
      {1, "\r80\r\r7\r", 80, 7},
      {1, "\rabc\r\r80\r", 50, 80},
      {1, "\r-\r\r7\r", 50, 7},
      {1, "\r50 60\r\r", 50, 60},
      {1, "\r-0.5e1\r\r0\r", -5, 0},
      {2, "\r45\r\rx1\r", 45, 45},
  };
  for (const auto& c : cases) {
    set_defaults(s);
    s.jiyuu_tmp_6 = c.item;
    float& value = c.item == 1 ? s.jiyuu_speed_0 : s.jiyuu_kakudo;
    type(c.keys);
    EXPECT_EQ(run(settings_menu), Stage::kSettingsMenu) << c.keys;
    EXPECT_EQ(value, c.first) << c.keys;
    EXPECT_EQ(run(settings_menu), Stage::kSettingsMenu) << c.keys;
    EXPECT_EQ(value, c.second) << c.keys;
    EXPECT_TRUE(machine.keys.empty()) << c.keys;
  }
}

// The instant is both start and limit of the next Plot; without a number
// the last instant entered (0 at first) is plotted again.
TEST_F(StageTest, SingleInstantPrompt) {
  const struct {
    const char* keys;
    float instant;
  } cases[] = {{"\r3\r", 3}, {"\r-0.2\r", -0.2f}, {"\rabc\r", -0.2f}};
  s.jiyuu_tmp_6 = 3;
  type("\rabc\r");
  EXPECT_EQ(run(settings_menu), Stage::kPlot);
  EXPECT_EQ(s.jiyuu_time, 0);
  EXPECT_EQ(s.jiyuu_time_max, 0);
  for (const auto& c : cases) {
    type(c.keys);
    EXPECT_EQ(run(settings_menu), Stage::kPlot) << c.keys;
    EXPECT_EQ(s.jiyuu_time_kibou, c.instant) << c.keys;
    EXPECT_EQ(s.jiyuu_time, c.instant) << c.keys;
    EXPECT_EQ(s.jiyuu_time_max, c.instant) << c.keys;
  }
}

// Keys typed into the sub-menu, and what it shows when the next one is
// awaited: the "Now" line and the reversed choice (names at columns 54,
// 60, 66 of row 24, the blanks before them never reversed).
TEST_F(StageTest, CentreLineSubMenuWhileWaiting) {
  const struct {
    const char* keys;
    std::int16_t reversed, centre_line;
    const char* now;
  } cases[] = {
      {"", 3, 3, "Now  下段"},     {" ", 1, 3, "Now  下段"},   {"  ", 2, 3, "Now  下段"},
      {"   ", 3, 3, "Now  下段"},  {"  \r", 2, 2, "Now  中段"}, {" \r", 1, 1, "Now  上段"},
      {"x", 3, 3, "Now  下段"},
  };
  for (const auto& c : cases) {
    set_defaults(s);
    type(c.keys);
    EXPECT_EQ(run(centre_line_menu), std::nullopt);
    EXPECT_EQ(s.jiyuu_tmp_3, c.centre_line) << '"' << c.keys << '"';
    EXPECT_EQ(machine::text_row_utf8(machine, 21).substr(59), c.now) << '"' << c.keys << '"';
    EXPECT_EQ(machine::text_row_utf8(machine, 23), std::string(51, ' ') + "  上段  中段  下段");
    for (int choice = 1; choice <= 3; ++choice) {
      const int column = 54 + 6 * (choice - 1);
      EXPECT_EQ(highlighted(24, column), choice == c.reversed) << '"' << c.keys << "\" choice " << choice;
      EXPECT_EQ(highlighted(24, column + 3), choice == c.reversed) << '"' << c.keys << "\" choice " << choice;
      EXPECT_FALSE(highlighted(24, column - 1));
      EXPECT_FALSE(highlighted(24, column - 2));
    }
  }
}

// Every key lands in jiyuu_tmp_9, ESC last, so the Result screen re-plots
// next whether or not the line changed.
TEST_F(StageTest, CentreLineSubMenuLeftWithEsc) {
  const struct {
    const char* keys;
    std::int16_t centre_line;
  } cases[] = {{"\x1b", 3}, {"  \r\x1b", 2}, {"  \x1b", 3}, {" \r  \x1b", 1}};
  for (const auto& c : cases) {
    set_defaults(s);
    type(c.keys);
    EXPECT_EQ(run(centre_line_menu), Stage::kSettingsMenu);
    EXPECT_EQ(s.jiyuu_tmp_3, c.centre_line);
    EXPECT_EQ(s.jiyuu_tmp_9, 27);
  }
}

}  // namespace
}  // namespace perudan::simulation
