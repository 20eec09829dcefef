/*
 * Checks WatchedCells, which remembers a stretch of one row with watch() and tells through
 * unchanged() whether a machine still shows it. The first test changes the machine in different
 * ways after watching; the second asks about other stretches, copies of the machine and an
 * unrelated one.
 */
#include "platform/machine/watched_cells.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine/text_writer.h"

namespace perudan::machine {
namespace {

// Cells 30 to 49 of row 5 watched: which changes make them changed.
TEST(WatchedCellsTest, AnyChangeToAWatchedCellAndNoOther) {
  // The word written at column 26 covers columns 26 to 33, so only its second half falls on
  // watched cells.
  struct Case {
    const char* what;
    std::function<void(Machine&)> change;
    bool seen;
  } cases[] = {
      {"a cell inside", [](Machine& m) { m.set_cell(5, 49, TextCell{'x'}); }, true},
      {"a word of cells over its start", [](Machine& m) { m.set_cells(5, 26, 8, 'y' * kEveryByte, TextAttribute::kNormal, 0); }, true},
      {"the attribute of a cell", [](Machine& m) { m.set_cell(5, 30, TextCell{' ', TextAttribute::kHighlight}); }, true},
      {"the whole plane", [](Machine& m) { m.fill_cells(TextCell{'z'}); }, true},
      {"a scroll", [](Machine& m) {
         m.set_cell(6, 40, TextCell{'s'});
         m.cursor_row = 24;
         write_text(m, "\n");
       }, true},
      {"a cell written with what it holds", [](Machine& m) { m.set_cell(5, 35, m.cell(5, 35)); }, false},
      {"cells of another group", [](Machine& m) { m.set_cell(5, 70, TextCell{'x'}); m.set_cell(4, 35, TextCell{'x'}); }, false},
  };
  for (const Case& c : cases) {
    Machine m;
    m.set_cell(5, 35, TextCell{'w'});
    WatchedCells watched;
    watched.watch(m, 5, 30, 20);
    // Asked before the change as well, so that a later false can only come from the change.
    EXPECT_TRUE(watched.unchanged(m, 5, 30, 20));
    c.change(m);
    EXPECT_EQ(watched.unchanged(m, 5, 30, 20), !c.seen) << c.what;
  }
}

TEST(WatchedCellsTest, OnlyTheCellsWatchedAndItsCopies) {
  Machine m;
  WatchedCells watched;
  watched.watch(m, 2, 10, 5);
  // Nothing has changed here, yet a different column, width or row gives false: the question must
  // name exactly the stretch that was watched.
  EXPECT_FALSE(watched.unchanged(m, 2, 11, 5));
  EXPECT_FALSE(watched.unchanged(m, 2, 10, 4));
  EXPECT_FALSE(watched.unchanged(m, 3, 10, 5));

  // A copy shows what the original showed until either of them changes;
  // a machine with other cells never passes for it, even one whose cells
  // changed as often.
  Machine copy = m, other;
  EXPECT_TRUE(watched.unchanged(copy, 2, 10, 5));
  copy.set_cell(2, 12, TextCell{'c'});
  other.set_cell(2, 12, TextCell{'o'});
  // Watching again replaces the earlier record, so the copy with its 'c' is now the reference. The
  // original lacks that cell, and the other machine, also changed once, holds 'o'.
  watched.watch(copy, 2, 10, 5);
  EXPECT_FALSE(watched.unchanged(m, 2, 10, 5));
  EXPECT_FALSE(watched.unchanged(other, 2, 10, 5));

  // After forget() even the machine just watched, untouched since, no longer counts as unchanged.
  watched.forget();
  EXPECT_FALSE(watched.unchanged(copy, 2, 10, 5));
}

}  // namespace
}  // namespace perudan::machine
