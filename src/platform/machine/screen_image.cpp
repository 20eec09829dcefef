#include "platform/machine/screen_image.h"

#include <algorithm>
#include <cassert>

#include "platform/machine/cell_rect.h"
#include "platform/machine/glyphs.h"
#include "platform/machine/text_plane.h"

namespace perudan::machine {

namespace {

constexpr Rgb kGlyphColour = kPalette[7];
constexpr Rgb kReverseGlyphColour = kPalette[0];
// Drawn for a double-byte character Unifont has no glyph for (the
// user-defined area): the geta mark, as for any unencodable character.
constexpr std::uint16_t kSubstituteCode = 0x81AC;

Glyph wide_glyph(std::uint16_t code) {
  const Glyph glyph = sjis_glyph(code);
  return glyph.width == 16 ? glyph : sjis_glyph(kSubstituteCode);
}

// The glyph a cell shows, and for either half of a double-byte character
// the column (0 or 8) of the wide glyph the cell starts at.
struct CellGlyph {
  Glyph glyph;
  int x_offset = 0;
};

CellGlyph cell_glyph(const Machine& machine, int row, int column) {
  const CellContent content = cell_content(machine, row, column);
  switch (content.shows) {
    case CellShows::kBlank: return {};
    case CellShows::kSingle:
      if (const Glyph glyph = sjis_glyph(content.code); glyph.width == 8) return {glyph};
      return {};
    case CellShows::kWideLeft: return {wide_glyph(content.code), 0};
    case CellShows::kWideRight: return {wide_glyph(content.code), kCellWidth};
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

DirtyRect compose_into(const Machine& machine, Image& image, const DirtyRect& rect) {
  assert(image.width == kScreenWidth && image.height == kScreenHeight &&
         image.pixels.size() == static_cast<std::size_t>(kScreenWidth * kScreenHeight) && "image not screen-sized");
  const CellRect cells = cells_touched(rect);
  for (int row = cells.first_row; row <= cells.last_row; ++row)
    for (int column = cells.first_column; column <= cells.last_column; ++column)
      compose_cell(machine, image, row, column);
  return cells.pixels();
}

}  // namespace perudan::machine
