#include "platform/machine/screen_image.h"

#include <algorithm>
#include <cassert>

#include "platform/machine/glyphs.h"

namespace perudan::machine {

namespace {

constexpr Rgb kGlyphColour = kPalette[7];
constexpr Rgb kReverseGlyphColour = kPalette[0];
// Drawn for a double-byte character Unifont has no glyph for (the
// user-defined area): the geta mark, as for any unencodable character.
constexpr std::uint16_t kSubstituteCode = 0x81AC;

// What one cell shows: its glyph, or for either half of a double-byte
// character the wide glyph with the column (0 or 8) the cell starts at.
struct CellGlyph {
  Glyph glyph;
  int x_offset = 0;
};

Glyph wide_glyph(std::uint8_t lead, std::uint8_t trail) {
  const Glyph glyph = sjis_glyph(static_cast<std::uint16_t>(lead << 8 | trail));
  return glyph.width == 16 ? glyph : sjis_glyph(kSubstituteCode);
}

// A half without its partner, a control byte and a byte outside the
// repertoire show no glyph.
CellGlyph cell_glyph(const Machine& machine, int row, int column) {
  const TextCell& cell = machine.cell(row, column);
  switch (cell.kind) {
    case CellKind::kSingle:
      if (cell.byte < 0x20 || cell.byte == 0x7F) return {};
      if (const Glyph glyph = sjis_glyph(cell.byte); glyph.width == 8) return {glyph};
      return {};
    case CellKind::kLead:
      if (column + 1 < kTextColumns && machine.cell(row, column + 1).kind == CellKind::kTrail)
        return {wide_glyph(cell.byte, machine.cell(row, column + 1).byte), 0};
      return {};
    case CellKind::kTrail:
      if (column > 0 && machine.cell(row, column - 1).kind == CellKind::kLead)
        return {wide_glyph(machine.cell(row, column - 1).byte, cell.byte), kCellWidth};
      return {};
  }
  return {};
}

void compose_cell(const Machine& machine, Image& image, int row, int column) {
  const CellGlyph shown = cell_glyph(machine, row, column);
  const bool reverse = machine.cell(row, column).attribute == TextAttribute::kHighlight;
  const int left = column * kCellWidth, top = row * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    Rgb* out = &image.pixels[(top + y) * kScreenWidth + left];
    for (int x = 0; x < kCellWidth; ++x) {
      const bool lit = !shown.glyph.empty() && shown.glyph.lit(shown.x_offset + x, y);
      if (reverse) {
        out[x] = lit ? kReverseGlyphColour : kGlyphColour;
      } else if (lit) {
        out[x] = kGlyphColour;
      } else {
        const std::uint8_t index = machine.pixel(left + x, top + y);
        assert(index < kPalette.size() && "colour index off the palette");
        out[x] = kPalette[index];
      }
    }
  }
}

}  // namespace

Image graphics_image(const Machine& machine) {
  Image image;
  std::transform(machine.pixels.begin(), machine.pixels.end(), image.pixels.begin(), [](std::uint8_t index) {
    assert(index < kPalette.size() && "colour index off the palette");
    return kPalette[index];
  });
  return image;
}

Image screen_image(const Machine& machine) {
  Image image;
  DirtyRect all;
  all.add_all();
  compose_into(machine, image, all);
  return image;
}

DirtyRect changed_area(const Machine& machine) {
  DirtyRect area = machine.dirty_pixels;
  if (!machine.any_dirty_cell) return area;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      if (!machine.dirty_cells[row * kTextColumns + column]) continue;
      area.add(std::max(column - 1, 0) * kCellWidth, row * kCellHeight);
      area.add((std::min(column + 1, kTextColumns - 1) + 1) * kCellWidth - 1, (row + 1) * kCellHeight - 1);
    }
  }
  return area;
}

void compose_into(const Machine& machine, Image& image, DirtyRect rect) {
  assert(image.width == kScreenWidth && image.height == kScreenHeight &&
         image.pixels.size() == static_cast<std::size_t>(kScreenWidth * kScreenHeight) && "image not screen-sized");
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, kScreenWidth - 1);
  rect.y1 = std::min(rect.y1, kScreenHeight - 1);
  if (rect.empty()) return;
  for (int row = rect.y0 / kCellHeight; row <= rect.y1 / kCellHeight; ++row)
    for (int column = rect.x0 / kCellWidth; column <= rect.x1 / kCellWidth; ++column)
      compose_cell(machine, image, row, column);
}

}  // namespace perudan::machine
