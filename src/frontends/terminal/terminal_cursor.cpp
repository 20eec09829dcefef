/*
 * Compares the machine's cursor with the state last sent and returns only the escape bytes that
 * close the gap. That state is updated as the bytes are built, so the caller has to write whatever
 * it gets.
 */
#include "frontends/terminal/terminal_cursor.h"

#include <algorithm>

#include "frontends/terminal/row_view.h"

namespace perudan::frontends {

namespace {

constexpr char kShow[] = "\x1b[?25h";
constexpr char kHide[] = "\x1b[?25l";

}  // namespace

std::string TerminalCursor::update(const machine::Machine& machine, bool frame_written, int hidden_row) {
  std::string out;
  if (!machine.awaiting_line) {
    if (shown_ || !known_) out = kHide;
    known_ = true;
    shown_ = false;
    return out;
  }
  // The input row is never the one left out.
  const int row = std::max(terminal_row(std::clamp(machine.cursor_row, 0, machine::kTextRows - 1), hidden_row), 0);
  const int column = std::clamp(machine.cursor_column, 0, machine::kTextColumns - 1);
  if (known_ && shown_ && !frame_written && row == row_ && column == column_) return out;
  // Terminal positions count from 1: row 0, column 0 becomes "\x1b[1;1H".
  out = "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  if (!known_ || !shown_) out += kShow;
  known_ = true;
  shown_ = true;
  row_ = row;
  column_ = column;
  return out;
}

}  // namespace perudan::frontends
