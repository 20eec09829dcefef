/*
 * Takes one cursor object through a sequence of updates, where each result holds just the escapes
 * needed after the steps before it, so the order of the calls matters.
 */
#include "frontends/terminal/terminal_cursor.h"

#include <gtest/gtest.h>

namespace perudan::frontends {
namespace {

TEST(TerminalCursor, ShownAtTheInputPositionOnlyWhileALineIsAwaited) {
  TerminalCursor cursor;
  machine::Machine machine;
  EXPECT_EQ(cursor.update(machine, true), "\x1b[?25l");  // the state is not known at first
  EXPECT_EQ(cursor.update(machine, true), "");

  machine.awaiting_line = true;
  machine.cursor_row = 22;
  machine.cursor_column = 57;
  // The machine counts rows and columns from 0 and the escape from 1, so 22 and 57 become 23;58.
  EXPECT_EQ(cursor.update(machine, false), "\x1b[23;58H\x1b[?25h");
  EXPECT_EQ(cursor.update(machine, false), "");
  EXPECT_EQ(cursor.update(machine, true), "\x1b[23;58H");  // a frame moved it away
  machine.cursor_column = 58;
  EXPECT_EQ(cursor.update(machine, false), "\x1b[23;59H");

  machine.awaiting_line = false;
  EXPECT_EQ(cursor.update(machine, true), "\x1b[?25l");
  EXPECT_EQ(cursor.update(machine, true), "");

  cursor.forget();
  machine.awaiting_line = true;
  EXPECT_EQ(cursor.update(machine, false), "\x1b[23;59H\x1b[?25h");
}

}  // namespace
}  // namespace perudan::frontends
