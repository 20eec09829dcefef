// Reading the text plane back: what each cell shows, for every front-end
// that draws it (the screen image, the terminal), and the rows as text
// (headless dump, tests).
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

namespace perudan::machine {

enum class CellShows : std::uint8_t {
  kBlank,      // a blank, a control byte, a byte outside the repertoire, an orphaned half
  kSingle,     // the single-byte character `code`
  kWideLeft,   // the left half of the double-byte character `code` (lead << 8 | trail)
  kWideRight,  // the right half of it
};

struct CellContent {
  CellShows shows = CellShows::kBlank;
  std::uint16_t code = 0;  // Shift-JIS
  friend bool operator==(const CellContent&, const CellContent&) = default;
};

// What the cell at (row, column), both 0-based, shows.
CellContent cell_content(const Machine& machine, int row, int column);

// Columns first to end - 1 of row (0-based) decoded to UTF-8, each cell as
// cell_content says, a blank for what shows nothing but a DEL, which stays
// U+007F: a double-byte character counts where its left half lies, so
// that two ranges side by side decode to their whole.
std::string text_cells_utf8(const Machine& machine, int row, int first, int end);

// Row (0-based) decoded to UTF-8 as text_cells_utf8 does, trailing blanks
// removed.
std::string text_row_utf8(const Machine& machine, int row);

}  // namespace perudan::machine
