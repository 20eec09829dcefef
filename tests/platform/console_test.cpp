#include "platform/services/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/machine/run_end.h"
#include "platform/machine/sjis.h"
#include "platform/machine/text_plane.h"
#include "support/scripted_host.h"

namespace perudan::console {
namespace {

using namespace machine::literals;

// It has to differ from 0, which is itself a status a run can end with.
constexpr int kNoEnd = -1;

// The status the run ended with, or kNoEnd if it went on.
int end_status(const std::function<void()>& action) {
  try {
    action();
  } catch (const machine::RunEnd& end) {
    return end.status;
  }
  return kNoEnd;
}

class ConsoleTest : public ::testing::Test {
 protected:
  std::string row(int r) const { return machine::text_row_utf8(machine, r); }

  machine::Machine machine;
  test_support::ScriptedHost host;
  // Declared last, since it refers to both members above. Tests start afresh by assigning to
  // machine and host, which keeps the bound objects in place.
  machine::ScopedPlatform bind{machine, host};
};

TEST_F(ConsoleTest, SetTextPositionClamps) {
  // Positions count from 1 and the machine's cursor from 0, limited to 25 rows of 80 columns: (-5,
  // 100) becomes row 0, column 79.
  struct Case {
    std::int16_t row, column;
    int cursor_row, cursor_column;
  } cases[] = {
      {1, 1, 0, 0}, {28, 2, 24, 1}, {25, 80, 24, 79}, {3, 81, 2, 79}, {0, 0, 0, 0}, {-5, 100, 0, 79},
  };
  for (const Case& c : cases) {
    _settextposition(c.row, c.column);
    EXPECT_EQ(machine.cursor_row, c.cursor_row) << c.row;
    EXPECT_EQ(machine.cursor_column, c.cursor_column) << c.column;
  }
}

TEST_F(ConsoleTest, PrintfConversions) {
  _settextposition(2, 3);
  // 0.0078125 is exactly 2 to the power -7, a tie at the sixth decimal. It is expected to round up
  // to 0.007813; rounding ties to even would give 0.007812.
  printf("%s|%f|%%|%f", "ab", 0.0078125f, -1.5);
  EXPECT_EQ(row(1), "  ab|0.007813|%|-1.500000");

  // Columns count Shift-JIS bytes: four double-byte characters take eight.
  _settextposition(8, 27);
  printf("ペルダン"_sj);
  EXPECT_EQ(row(7), std::string(26, ' ') + "ペルダン");
  EXPECT_EQ(machine.cursor_column, 34);
}

// A line printed again where it is still shown stores only the changed
// digits; one whose cells were written over in between is put back whole.
TEST_F(ConsoleTest, PrintfLineShownAgain) {
  const auto readout = [](float value) {
    _settextposition(4, 40);
    printf("            縦方向  %f m"_sj, value);
  };
  // Lists the marked columns of row 3 and clears the marks, so that the next call sees only what
  // was stored after this one.
  const auto dirty_columns = [&] {
    std::string columns;
    for (int c = 0; c < machine::kTextColumns; ++c)
      if (machine.dirty_cells[3 * machine::kTextColumns + c]) columns += std::to_string(c) + " ";
    machine.clear_dirty();
    return columns;
  };
  readout(12.5f);
  machine.clear_dirty();
  readout(12.75f);
  EXPECT_EQ(row(3), std::string(39, ' ') + "            縦方向  12.750000 m");
  // The line starts at column 39 and 20 bytes precede the number, so its digits start at 59. From
  // 12.500000 to 12.750000 only columns 62 and 63 change.
  EXPECT_EQ(dirty_columns(), "62 63 ");
  EXPECT_EQ(machine.cursor_column, 70);
  readout(12.75f);
  EXPECT_EQ(dirty_columns(), "");

  _settextposition(4, 57);
  printf("ab");  // over the second half of 向 and the space after it
  machine.clear_dirty();
  readout(12.75f);
  EXPECT_EQ(row(3), std::string(39, ' ') + "            縦方向  12.750000 m");
  // The character 向 fills columns 55 and 56. Overwriting its second half spoils the first too, so
  // both halves and the overwritten blank at 57 are stored again.
  EXPECT_EQ(dirty_columns(), "55 56 57 ");

  // A copy made before keeps its own cells.
  const machine::Machine before = machine;
  // After the restore the screen shows 12.75 although -3.25 was printed last, so what counts as
  // already shown must follow the machine, not the latest print.
  readout(-3.25f);
  machine = before;
  readout(12.75f);
  EXPECT_EQ(row(3), std::string(39, ' ') + "            縦方向  12.750000 m");
}

// A line printed again after writes over or beside its cells leaves what
// printing it piece by piece leaves: cells, dirty cells and cursor.
TEST_F(ConsoleTest, PrintfLineWrittenOverIsPutBack) {
  const std::string format = "            縦方向  %f m"_sj;  // columns 39 to 69 of row 3
  const auto readout = [&](float value, bool by_pieces) {
    _settextposition(4, 40);
    const PrintArg args[] = {PrintArg(value)};
    by_pieces ? print_formatted_by_pieces(format, args) : print_formatted(format, args);
  };
  struct Case {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"a double-byte character over its first cell from the left", [] {
         _settextposition(4, 39);
         printf("向"_sj);
       }},
      {"a double-byte character over its last cell from the right", [] {
         _settextposition(4, 70);
         printf("向"_sj);
       }},
      {"the second half of a double-byte character", [] {
         _settextposition(4, 57);
         printf("a");
       }},
      {"the two bytes of a double-byte character written apart, as two single cells", [] {
         const std::string kou = "向"_sj;
         _settextposition(4, 56);
         printf(std::string_view(kou).substr(0, 1));
         printf(std::string_view(kou).substr(1));
       }},
      {"a digit", [] {
         _settextposition(4, 62);
         printf("9");
       }},
      {"a highlighted blank", [] {
         _settextposition(4, 45);
         printf("\x1b[7m \x1b[0m");
       }},
      {"the line moved up a row by a scroll", [] {
         _settextposition(25, 1);
         printf("\n");
       }},
      {"nothing", [] {}},
  };
  for (const Case& c : cases) {
    for (const float value : {12.5f, 12.75f, -3.25f}) {
      machine = machine::Machine{};
      readout(12.5f, false);
      c.write();
      machine.clear_dirty();
      const machine::Machine before = machine;
      readout(value, false);
      const machine::Machine printed = machine;
      machine = before;
      readout(value, true);
      EXPECT_TRUE(printed == machine) << c.what << ", then " << value;
    }
  }
}

// Two machines, one printed on as the program prints (the lines it keeps
// rewriting only their numbers), the other piece by piece.
class PrintedBothWays {
 public:
  void print(machine::literals::SjisLiteral format, int row, int column, double value) {
    for (machine::Machine* m : {&fast, &reference}) {
      machine::ScopedPlatform bind{*m, host};
      _settextposition(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
      const PrintArg args[] = {PrintArg(value)};
      m == &fast ? printf(format, value) : print_formatted_by_pieces(format.text(), args);
    }
  }
  void write(const std::string& text, int row, int column) {
    for (machine::Machine* m : {&fast, &reference}) {
      machine::ScopedPlatform bind{*m, host};
      _settextposition(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
      printf(text);
    }
  }
  void keep_copies() {
    fast_copy = fast;
    reference_copy = reference;
  }
  void put_copies_back() {
    fast = fast_copy;
    reference = reference_copy;
  }
  void clear_dirty() {
    fast.clear_dirty();
    reference.clear_dirty();
  }

  machine::Machine fast, reference, fast_copy, reference_copy;
  test_support::ScriptedHost host;
};

// Lines shown on the same cells at once, each printed again: a number
// changed by one is no longer the other's.
TEST(ConsolePrintfDifferential, LinesOnTheSameCells) {
  PrintedBothWays both;
  const auto plain = "%f"_sj, blank_after = "%f "_sj, blank_before = " %f"_sj;
  both.print(plain, 12, 5, 0.5);
  both.print(plain, 12, 5, 0.5);
  both.print(blank_after, 12, 5, 0.5);
  both.print(blank_after, 12, 5, 0.5);
  both.print(blank_after, 12, 5, 0.25);
  both.print(plain, 12, 5, 0.5);
  EXPECT_TRUE(both.fast == both.reference) << "two lines from one cell";
  both.print(blank_before, 12, 4, 0.5);
  both.print(blank_before, 12, 4, 0.5);
  both.print(plain, 12, 5, 0.75);
  both.print(blank_before, 12, 4, 0.5);
  EXPECT_TRUE(both.fast == both.reference) << "a line inside another";
}

// The readout's lines printed again and again with random values, among
// random writes (double-byte characters, highlights, line ends), cursor
// moves and machines put back to earlier copies, leave what printing them
// piece by piece leaves, after every print: cells, kinds, attributes,
// dirty cells and cursor. Two of the lines share a row, one overlaps two
// others, and one is a long line near the plane's end.
TEST(ConsolePrintfDifferential, ReadoutLinesAmongOtherWrites) {
  const struct Line {
    machine::literals::SjisLiteral format;
    int row, column;
  } lines[] = {
      {"現在の時間  %f s"_sj, 3, 10},       {"現在位置    横方向  %f m"_sj, 3, 40},
      {"            縦方向  %f m"_sj, 4, 40}, {"現在のSpeed 横方向  %f m/s"_sj, 5, 40},
      {"            縦方向  %f m/s"_sj, 6, 40}, {"            合成    %f m/s"_sj, 7, 40},
      {"速%f度"_sj, 3, 30},                  {"%f: the last row's line, as long as it goes"_sj, 25, 20},
  };
  const double values[] = {0, 12.5, 12.75, -3.25, 1e-7, 99999.5, 123456789.125, -0.0,
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  const std::string writes[] = {"向"_sj, "a", "\x1b[7m \x1b[0m", "\n", "\x1b[7m", "\x1b[0m", "12.5", "  ", "\x82"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return static_cast<int>(random() % n); };
    PrintedBothWays both;
    for (int step = 0; step < 400; ++step) {
      const int what = pick(10);
      std::string done;
      if (what < 6) {
        // Mostly the six readout lines, their values often unchanged.
        const Line& line = lines[what < 5 ? pick(6) : pick(std::size(lines))];
        const double value = values[pick(3) == 0 ? pick(std::size(values)) : pick(3)];
        both.print(line.format, line.row, line.column, value);
        done = "line at " + std::to_string(line.row) + "," + std::to_string(line.column) + " with " + std::to_string(value);
      } else if (what < 8) {
        const int row = 2 + pick(7) + (pick(8) == 0 ? 17 : 0), column = 1 + pick(80);
        both.write(writes[pick(std::size(writes))], row, column);
        done = "write at " + std::to_string(row) + "," + std::to_string(column);
      } else if (what == 8) {
        both.keep_copies();
        done = "copies kept";
      } else {
        both.put_copies_back();
        done = "copies put back";
      }
      ASSERT_TRUE(both.fast == both.reference) << "seed " << seed << ", step " << step << ": " << done;
      if (pick(4) == 0) both.clear_dirty();
    }
  }
}

TEST_F(ConsoleTest, ScanfAcrossCalls) {
  constexpr float kUnset = -99.0f;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr int kWaits = -2;  // waited for a line that never came
  // The steps of a case share one value and one line buffer. A failed conversion leaves the value
  // alone and the offending character unread, so "abc" fails at every call, whereas the lone "-"
  // is consumed and the next call waits for a new line.
  struct Step {
    int result;
    float value;
  };
  struct Case {
    std::string typed;
    std::vector<Step> steps;
  } cases[] = {
      {"12.5\r", {{1, 12.5f}, {kWaits, 12.5f}}},
      {"abc\r", {{0, kUnset}, {0, kUnset}, {0, kUnset}}},
      {"50 60\r", {{1, 50}, {1, 60}, {kWaits, 60}}},
      {"-\r", {{0, kUnset}, {kWaits, kUnset}}},
      {"\r \t\r7\r", {{1, 7}}},  // empty lines wait for the next
      {"1e3x\r", {{1, 1000}, {0, 1000}}},
      {"2e\r", {{1, 2}, {kWaits, 2}}},
      {"-.5e1\r", {{1, -5}}},
      {"12\b3\r", {{1, 13}}},
      {"\b\x7f" "7\r", {{1, 7}}},  // Backspace on an empty line does nothing
      {"\x82\xA0\b5\r", {{1, 5}}},  // a double-byte character goes whole
      {"9\x82\b" "1\r", {{1, 91}}},
      {"4\x01\x1b" "2\r", {{1, 42}}},  // other control keys are ignored
      {std::string(60, '0') + "12345\r", {{1, 1234}, {1, 5}}},  // 64 characters at most
      {"1e999\r-1e999\r", {{1, kInf}, {1, -kInf}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    machine = machine::Machine{};
    host = test_support::ScriptedHost(c.typed);
    float value = kUnset;
    for (const Step& step : c.steps) {
      int result = kWaits;
      // When the run ends inside scanf the assignment never happens, so result keeps kWaits.
      const int status = end_status([&] { result = scanf("%f", &value); });
      EXPECT_EQ(status, step.result == kWaits ? 0 : kNoEnd);
      EXPECT_EQ(result, step.result);
      EXPECT_EQ(value, step.value);
    }
  }
}

TEST_F(ConsoleTest, TypedLineIsEchoedAndEdited) {
  _settextposition(24, 55);
  printf("New ");
  // The literals are split because a hex escape would otherwise swallow the digit or b after it.
  // The first \b removes the 2, the second the whole double-byte character, leaving 1 and then 3.
  host.type("1\x82\xA0" "2\b\b3\r");
  float value = 0;
  EXPECT_EQ(scanf("%f", &value), 1);
  EXPECT_EQ(value, 13.0f);
  EXPECT_EQ(row(23), std::string(54, ' ') + "New 13");
  // The erased characters had reached column 61; their cells must be back to the default, not
  // merely skipped by the cursor.
  for (int column = 60; column < 63; ++column) EXPECT_EQ(machine.cell(23, column), machine::TextCell{});
  EXPECT_EQ(machine.cursor_row, 24);
  EXPECT_EQ(machine.cursor_column, 0);
}

TEST_F(ConsoleTest, LineStopsTakingKeysWhenTheBufferIsFull) {
  host.type(std::string(600, '0') + "\r");
  float value = 1;
  EXPECT_EQ(scanf("%f", &value), 1);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(machine.line_length, machine::kLineBufferSize);
  EXPECT_EQ(machine.line[machine::kLineBufferSize - 1], '\n');
  for (int r = 0; r < 6; ++r) EXPECT_EQ(row(r), std::string(80, '0'));
  // The last buffer slot is kept for the newline, so 511 of the 600 zeros are taken and echoed:
  // six full rows and 31 more.
  EXPECT_EQ(row(6), std::string(511 - 480, '0'));
  EXPECT_EQ(machine.cursor_row, 7);
}

TEST_F(ConsoleTest, GetchNeverSeesTheLineBuffer) {
  // The first scanf takes the line up to Return and uses only 50. The 60 stays in the line buffer
  // for a later scanf, while q is still with the host for getch.
  host.type("50 60\rq");
  float value = 0;
  EXPECT_EQ(scanf("%f", &value), 1);
  EXPECT_NE(kbhit(), 0);
  EXPECT_NE(kbhit(), 0);  // kbhit does not take the key
  EXPECT_EQ(getch(), 'q');
  EXPECT_EQ(scanf("%f", &value), 1);
  EXPECT_EQ(value, 60.0f);

  host.type("\xFF\x1b");
  // The byte must come back unsigned; sign extension would make it -1.
  EXPECT_EQ(getch(), 255);
  EXPECT_EQ(getch(), 27);
}

// The front-ends show a cursor exactly while scanf waits for a typed line.
TEST(ConsoleLineInput, AwaitingLineOnlyDuringTheWaitForALine) {
  struct RecordingHost : test_support::ScriptedHost {
    std::vector<bool> awaiting;
    void wait_for_key(machine::Machine& m) override {
      // Recorded before the base call, so that a wait which ends the run is in the list too.
      awaiting.push_back(m.awaiting_line);
      ScriptedHost::wait_for_key(m);
    }
  } host;
  machine::Machine machine;
  machine::ScopedPlatform bind{machine, host};
  float value = 0;
  host.type("4");
  EXPECT_EQ(end_status([&] { scanf("%f", &value); }), 0);  // waits after the 4, then input runs out
  // The flag must be cleared even though scanf was left by an exception.
  EXPECT_FALSE(machine.awaiting_line);
  EXPECT_EQ(end_status([] { getch(); }), 0);
  EXPECT_EQ(host.awaiting, (std::vector<bool>{true, true, false}));
}

TEST_F(ConsoleTest, DiscardTypedLineDropsTheRestOfTheLine) {
  host.type("abc 5\r7\r");
  float value = 0;
  EXPECT_EQ(scanf("%f", &value), 0);
  // Without this the next scanf would meet the unread "abc" again and return 0.
  discard_typed_line();
  EXPECT_EQ(scanf("%f", &value), 1);
  EXPECT_EQ(value, 7.0f);
}

TEST_F(ConsoleTest, BreakAndOverflowEndTheRun) {
  float value = 0;
  // Byte 3 ends the run in the middle of a typed line as well as in getch and kbhit. 1e39 ends it
  // with an overflow, while 1e999 in ScanfAcrossCalls is read as infinity and the run goes on.
  struct Case {
    const char* typed;
    std::function<void()> action;
    int status;
  } cases[] = {
      {"1\x03", [&] { scanf("%f", &value); }, machine::kStatusBreak},
      {"\x03", [] { getch(); }, machine::kStatusBreak},
      {"\x03", [] { kbhit(); }, machine::kStatusBreak},
      {"1e39\r", [&] { scanf("%f", &value); }, 132},  // beyond float, within double
  };
  for (const Case& c : cases) {
    machine = machine::Machine{};
    host = test_support::ScriptedHost(c.typed);
    EXPECT_EQ(end_status(c.action), c.status) << c.typed;
  }
}

}  // namespace
}  // namespace perudan::console
