#include "frontends/terminal/frame_composer.h"

#include <cstdint>

#include "platform/machine/sjis.h"
#include "platform/machine/text_plane.h"

namespace perudan::frontends {

namespace {

using machine::CellShows;
using machine::TextAttribute;
using machine::TextCell;

// The character a cell's code stands for; 0 for none, and for a control
// character, which must not reach the terminal.
char32_t character(std::uint16_t code) {
  const char32_t c = machine::sjis_to_unicode(code);
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) ? 0 : c;
}

// A blank lets the graphics show, as on the old machine; highlighted, it is
// a reverse-video block.
void put_blank(CellGrid& frame, int index, const TextCell& cell) {
  if (cell.attribute == TextAttribute::kHighlight) frame[index] = TerminalCell{U' ', 7, 0, true, CellSpan::kOne};
}

}  // namespace

CellGrid compose_frame(const machine::Machine& machine, const CellGrid& graphics) {
  CellGrid frame = graphics;
  for (int row = 0; row < machine::kTextRows; ++row) {
    for (int column = 0; column < machine::kTextColumns; ++column) {
      const machine::CellContent content = machine::cell_content(machine, row, column);
      const TextCell& cell = machine.cell(row, column);
      const int index = cell_index(row, column);
      const bool highlight = cell.attribute == TextAttribute::kHighlight;
      // A right half comes with its left, so never here on its own.
      if (content.shows == CellShows::kWideLeft) {
        const char32_t code = character(content.code);
        if (code == 0 || code == U'\u3000') {
          put_blank(frame, index, cell);
          put_blank(frame, index + 1, machine.cell(row, column + 1));
        } else {
          frame[index] = TerminalCell{code, 7, 0, highlight, CellSpan::kWideStart};
          frame[index + 1] = TerminalCell{U' ', 7, 0, highlight, CellSpan::kWideEnd};
        }
        ++column;
        continue;
      }
      const char32_t code = content.shows == CellShows::kSingle ? character(content.code) : 0;
      if (code == 0 || code == U' ')
        put_blank(frame, index, cell);
      else
        frame[index] = TerminalCell{code, 7, 0, highlight, CellSpan::kOne};
    }
  }
  return frame;
}

int last_text_row(const CellGrid& frame, const CellGrid& graphics) {
  for (int row = machine::kTextRows; row > 0; --row)
    for (int column = 0; column < machine::kTextColumns; ++column)
      if (frame[cell_index(row - 1, column)] != graphics[cell_index(row - 1, column)]) return row;
  return 0;
}

}  // namespace perudan::frontends
