/*
 * Draws the machine's two planes into RGB or RGBA pixels, one text cell at a time. Both
 * compose_into overloads lead to compose_cells, which widens the dirty rectangle to whole cells
 * and has compose_cell mix each cell's glyph with the graphics plane, using the palette it is
 * handed. screen_image takes the same path over the full screen, so partial and full redraws
 * agree. graphics_image bypasses the text.
 */
#include "platform/machine/screen_image.h"

#include <algorithm>
#include <cassert>

#include "platform/machine/cell_rect.h"
#include "platform/machine/glyphs.h"
#include "platform/machine/text_plane.h"

namespace perudan::machine {

namespace {

// Drawn for a double-byte character Unifont has no glyph for (the
// user-defined area): the geta mark, as for any unencodable character.
constexpr std::uint16_t kSubstituteCode = 0x81AC;

// Packed at compile time as 0xAABBGGRR: red {0xFF, 0x00, 0x00} becomes 0xFF0000FF. The alpha is
// shifted as a uint32_t because 0xFF << 24 does not fit a 32-bit int.
constexpr std::array<std::uint32_t, kPalette.size()> kRgbaPalette = [] {
  std::array<std::uint32_t, kPalette.size()> words{};
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    words[i] = kPalette[i].r | kPalette[i].g << 8 | kPalette[i].b << 16 | std::uint32_t{0xFF} << 24;
  return words;
}();

// The width test matters to compose_cell: an 8-wide glyph has one byte per row, so reading its
// right half would land in the next row.
Glyph wide_glyph(std::uint16_t code) {
  const Glyph glyph = sjis_glyph(code);
  return glyph.width == 16 ? glyph : sjis_glyph(kSubstituteCode);
}

// The glyph a cell shows, and for either half of a double-byte character
// the column (0 or 8) of the wide glyph the cell starts at.
struct CellGlyph {
  Glyph glyph;
  // Selects the byte within a glyph row: the right half at y = 3 reads rows[3 * 2 + 8 / 8], byte
  // 7.
  int x_offset = 0;
};

CellGlyph cell_glyph(const Machine& machine, int row, int column) {
  const CellContent content = cell_content(machine, row, column);
  switch (content.shows) {
    case CellShows::kBlank: return {};
    case CellShows::kSingle:
      // A glyph of another width is treated as blank, since a single cell has room for 8 columns.
      if (const Glyph glyph = sjis_glyph(content.code); glyph.width == 8) return {glyph};
      return {};
    case CellShows::kWideLeft: return {wide_glyph(content.code), 0};
    case CellShows::kWideRight: return {wide_glyph(content.code), kCellWidth};
  }
  return {};
}

// Glyph pixels in white (palette 7), black (palette 0) on white where
// highlighted; elsewhere the graphics plane shows through.
template <typename Pixel>
void compose_cell(const Machine& machine, Pixel* pixels, const std::array<Pixel, kPalette.size()>& palette, int row,
                  int column) {
  const CellGlyph shown = cell_glyph(machine, row, column);
  // A highlighted cell without a glyph comes out solid white, as no bit is lit.
  const bool reverse = machine.cell(row, column).attribute == TextAttribute::kHighlight;
  const int left = column * kCellWidth, top = row * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    Pixel* out = &pixels[(top + y) * kScreenWidth + left];
    const std::uint8_t* plane = &machine.pixels[(top + y) * kScreenWidth + left];
    // The cell's 8 columns of the glyph's row, high bit leftmost.
    const unsigned lit = shown.glyph.empty() ? 0 : shown.glyph.rows[y * (shown.glyph.width / 8) + shown.x_offset / 8];
    for (int x = 0; x < kCellWidth; ++x) {
      const bool on = lit >> (7 - x) & 1;
      if (reverse) {
        out[x] = on ? palette[0] : palette[7];
      } else if (on) {
        out[x] = palette[7];
      } else {
        assert(plane[x] < kPalette.size() && "colour index off the palette");
        out[x] = palette[plane[x]];
      }
    }
  }
}

template <typename Pixel>
DirtyRect compose_cells(const Machine& machine, Pixel* pixels, const std::array<Pixel, kPalette.size()>& palette,
                        const DirtyRect& rect) {
  const CellRect cells = cells_touched(rect);
  for (int row = cells.first_row; row <= cells.last_row; ++row)
    for (int column = cells.first_column; column <= cells.last_column; ++column)
      compose_cell(machine, pixels, palette, row, column);
  // Pixels outside rect but inside its cells were rewritten too, so the caller gets the larger
  // area.
  return cells.pixels();
}

}  // namespace

Image graphics_image(const Machine& machine) {
  Image image;
  // The image's pixels already have full screen size from their initializer; transform only
  // overwrites and does not grow them.
  std::transform(machine.pixels.begin(), machine.pixels.end(), image.pixels.begin(), [](std::uint8_t index) {
    assert(index < kPalette.size() && "colour index off the palette");
    return kPalette[index];
  });
  return image;
}

Image screen_image(const Machine& machine) {
  Image image;
  // A new Image starts out zeroed, so the whole screen has to be marked for drawing.
  DirtyRect all;
  all.add_all();
  compose_into(machine, image, all);
  return image;
}

DirtyRect compose_into(const Machine& machine, Image& image, const DirtyRect& rect) {
  // compose_cell steps through the pixels by kScreenWidth and never consults the image's own
  // width, so the sizes must match.
  assert(image.width == kScreenWidth && image.height == kScreenHeight &&
         image.pixels.size() == static_cast<std::size_t>(kScreenWidth * kScreenHeight) && "image not screen-sized");
  return compose_cells(machine, image.pixels.data(), kPalette, rect);
}

DirtyRect compose_into(const Machine& machine, RgbaImage& image, const DirtyRect& rect) {
  assert(image.pixels.size() == static_cast<std::size_t>(kScreenWidth * kScreenHeight) && "image not screen-sized");
  return compose_cells(machine, image.pixels.data(), kRgbaPalette, rect);
}

}  // namespace perudan::machine
