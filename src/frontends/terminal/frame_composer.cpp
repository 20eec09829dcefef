#include "frontends/terminal/frame_composer.h"

#include <cstdint>

#include "platform/machine/sjis.h"

namespace perudan::frontends {

namespace {

using machine::CellKind;
using machine::TextAttribute;
using machine::TextCell;

constexpr bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

char32_t single_byte_character(const TextCell& cell) {
  if (cell.kind != CellKind::kSingle || cell.byte < 0x20 || cell.byte == 0x7F) return 0;
  const char32_t code = machine::sjis_to_unicode(cell.byte);
  return is_control(code) ? 0 : code;
}

char32_t double_byte_character(const TextCell& lead, const TextCell& trail) {
  const char32_t code = machine::sjis_to_unicode(static_cast<std::uint16_t>(lead.byte << 8 | trail.byte));
  return is_control(code) ? 0 : code;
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
      const TextCell& cell = machine.cell(row, column);
      const int index = cell_index(row, column);
      const bool highlight = cell.attribute == TextAttribute::kHighlight;
      if (cell.kind == CellKind::kLead && column + 1 < machine::kTextColumns &&
          machine.cell(row, column + 1).kind == CellKind::kTrail) {
        const TextCell& trail = machine.cell(row, column + 1);
        const char32_t code = double_byte_character(cell, trail);
        if (code == 0 || code == U'\u3000') {
          put_blank(frame, index, cell);
          put_blank(frame, index + 1, trail);
        } else {
          frame[index] = TerminalCell{code, 7, 0, highlight, CellSpan::kWideStart};
          frame[index + 1] = TerminalCell{U' ', 7, 0, highlight, CellSpan::kWideEnd};
        }
        ++column;
        continue;
      }
      const char32_t code = single_byte_character(cell);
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
