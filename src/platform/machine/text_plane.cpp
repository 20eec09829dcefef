#include "platform/machine/text_plane.h"

#include <cstdint>

#include "platform/machine/sjis.h"

namespace perudan::machine {

std::string text_row_utf8(const Machine& machine, int row) {
  // The row as well-formed Shift-JIS first: whatever shows nothing becomes
  // a blank, so columns stay where they were.
  std::string sjis;
  sjis.reserve(kTextColumns);
  for (int column = 0; column < kTextColumns; ++column) {
    const TextCell& cell = machine.cell(row, column);
    if (cell.kind == CellKind::kLead && column + 1 < kTextColumns &&
        machine.cell(row, column + 1).kind == CellKind::kTrail) {
      sjis += static_cast<char>(cell.byte);
      sjis += static_cast<char>(machine.cell(row, ++column).byte);
      continue;
    }
    const bool shows = cell.kind == CellKind::kSingle && cell.byte >= 0x20 && cell.byte != 0x7F &&
                       sjis_to_unicode(cell.byte) != 0;
    sjis += shows ? static_cast<char>(cell.byte) : ' ';
  }
  sjis.erase(sjis.find_last_not_of(' ') + 1);
  return sjis_to_utf8(sjis);
}

}  // namespace perudan::machine
