/*
 * Copies each row of the text plane as UTF-8 and turns cell columns into character positions by
 * counting the characters in the cells before them. Highlights and the input position both use
 * that count, as a character need not match one cell.
 */
#include "frontends/common/screen_text.h"

#include <algorithm>

#include "platform/machine/text_plane.h"
#include "platform/machine/utf8.h"

namespace perudan::frontends {

namespace {

using machine::kTextColumns;
using machine::Machine;

// Counts the bytes that start a character, skipping continuation bytes.
int characters(const std::string& utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
    return !machine::is_utf8_continuation(static_cast<std::uint8_t>(byte));
  }));
}

// Characters in the cells before `column` of the row.
int characters_before(const Machine& machine, int row, int column) {
  return characters(machine::text_cells_utf8(machine, row, 0, column));
}

}  // namespace

ScreenText read_screen_text(const Machine& machine) {
  ScreenText text;
  for (int row = 0; row < machine::kTextRows; ++row) {
    text.rows[row] = machine::text_row_utf8(machine, row);
    // These starting values mean no highlighted cell was found. Unmarked cells between the first
    // and the last join the one span.
    int first = kTextColumns, last = -1;
    for (int column = 0; column < kTextColumns; ++column) {
      if (machine.cell(row, column).attribute != machine::TextAttribute::kHighlight) continue;
      first = std::min(first, column);
      last = column;
    }
    if (last < 0) continue;
    // Reverse-video blanks past the row's text are nothing to read.
    const int length = characters(text.rows[row]);
    // With 6 characters of text, a highlight over characters 2 to 9 gives 2 to 6; one starting at
    // 8 gives 6 to 6 and is dropped below.
    const TextSpan span{row, std::min(characters_before(machine, row, first), length),
                        std::min(characters_before(machine, row, last + 1), length)};
    if (span.first < span.end) text.highlights.push_back(span);
  }
  if (machine.awaiting_line) {
    text.input_row = std::clamp(machine.cursor_row, 0, machine::kTextRows - 1);
    // The column may equal kTextColumns, a cursor just past the last cell; the whole row is
    // counted then.
    text.input_at = characters_before(machine, text.input_row, std::clamp(machine.cursor_column, 0, kTextColumns));
  }
  return text;
}

}  // namespace perudan::frontends
