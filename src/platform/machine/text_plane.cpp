#include "platform/machine/text_plane.h"

#include "platform/machine/sjis.h"

namespace perudan::machine {

namespace {

constexpr std::uint8_t kDel = 0x7F;  // a control byte that has a character of its own, U+007F

}  // namespace

CellContent cell_content(const Machine& machine, int row, int column) {
  const TextCell& cell = machine.cell(row, column);
  switch (cell.kind) {
    case CellKind::kSingle:
      if (cell.byte < 0x20 || cell.byte == kDel || sjis_to_unicode(cell.byte) == 0) return {};
      return {CellShows::kSingle, cell.byte};
    case CellKind::kLead:
      if (column + 1 < kTextColumns && machine.cell(row, column + 1).kind == CellKind::kTrail)
        return {CellShows::kWideLeft, static_cast<std::uint16_t>(cell.byte << 8 | machine.cell(row, column + 1).byte)};
      return {};
    case CellKind::kTrail:
      if (column > 0 && machine.cell(row, column - 1).kind == CellKind::kLead)
        return {CellShows::kWideRight, static_cast<std::uint16_t>(machine.cell(row, column - 1).byte << 8 | cell.byte)};
      return {};
  }
  return {};
}

std::string text_cells_utf8(const Machine& machine, int row, int first, int end) {
  // The cells as well-formed Shift-JIS first: whatever shows nothing
  // becomes a blank, so columns stay where they were; only a DEL, which
  // shows nothing either, stays itself (U+007F).
  std::string sjis;
  sjis.reserve(end - first + 1);
  for (int column = first; column < end; ++column) {
    const CellContent content = cell_content(machine, row, column);
    const TextCell cell = machine.cell(row, column);
    switch (content.shows) {
      case CellShows::kBlank: sjis += cell.kind == CellKind::kSingle && cell.byte == kDel ? '\x7f' : ' '; break;
      case CellShows::kSingle: sjis += static_cast<char>(content.code); break;
      case CellShows::kWideLeft:
        sjis += static_cast<char>(content.code >> 8);
        sjis += static_cast<char>(content.code & 0xFF);
        break;
      case CellShows::kWideRight: break;  // taken with its left half
    }
  }
  return sjis_to_utf8(sjis);
}

std::string text_row_utf8(const Machine& machine, int row) {
  // A blank is the only character that decodes to U+0020. Single-byte
  // blanks at the row's end would only be cut off again, and the cells
  // before them show what they would show with them: they are left out.
  int end = kTextColumns;
  while (end > 0 && machine.cell(row, end - 1).kind == CellKind::kSingle && machine.cell(row, end - 1).byte == ' ') --end;
  std::string text = text_cells_utf8(machine, row, 0, end);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace perudan::machine
