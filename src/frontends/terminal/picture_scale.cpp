#include "frontends/terminal/picture_scale.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/machine/machine.h"

namespace perudan::frontends {

namespace {

// The palette index of a screen colour (the image holds only palette colours).
int palette_index(machine::Rgb c) { return (c.r ? 4 : 0) | (c.g ? 2 : 0) | (c.b ? 1 : 0); }

// The gaps between a cell's rows (columns) in the order they are kept as
// span boundaries: gap g lies before row (column) g. Rows ranked by the
// ink of the glyphs' rows on either side (ASCII and kana of the text
// plane's font): between two busy rows first, next to the empty margins
// last. Columns so that the glyphs' strokes (columns 1 to 6, the last two
// merged first) and the empty column 7 that parts a glyph from the next
// stay apart down to 6 pixels a cell.
constexpr std::array<int, 15> kRowGaps = {7, 8, 9, 13, 12, 10, 11, 5, 6, 4, 14, 15, 3, 2, 1};
constexpr std::array<int, 7> kColumnGaps = {4, 3, 2, 5, 7, 6, 1};

int cell_size(Axis axis) { return axis == Axis::kAcross ? machine::kCellWidth : machine::kCellHeight; }
std::span<const int> gaps(Axis axis) {
  if (axis == Axis::kAcross) return kColumnGaps;
  return kRowGaps;
}

// Where cell `cell` of `cells` starts in a picture of `picture_size`.
int cell_start(int cell, int cells, int picture_size) {
  return static_cast<int>(static_cast<long long>(cell) * picture_size / cells);
}

// Boundary k (0 to pixels) of a cell shared out among `pixels` picture pixels.
int boundary(Axis axis, int k, int pixels) {
  const int size = cell_size(axis);
  if (k == 0) return 0;
  if (k >= pixels) return size;
  std::array<int, 16> kept{};
  const std::span<const int> order = gaps(axis);
  std::copy_n(order.begin(), pixels - 1, kept.begin());
  std::sort(kept.begin(), kept.begin() + pixels - 1);
  return kept[static_cast<std::size_t>(k - 1)];
}

// Smaller than the screen, with a picture pixel for every cell at least.
bool by_cells(Axis axis, int picture_size, int screen_size) {
  return picture_size < screen_size && screen_size % cell_size(axis) == 0 &&
         picture_size >= screen_size / cell_size(axis);
}

}  // namespace

void screen_span(Axis axis, int index, int picture_size, int screen_size, int* first, int* last) {
  if (by_cells(axis, picture_size, screen_size)) {
    const int size = cell_size(axis), cells = screen_size / size;
    const int cell = static_cast<int>((static_cast<long long>(index + 1) * cells - 1) / picture_size);
    const int start = cell_start(cell, cells, picture_size);
    const int pixels = cell_start(cell + 1, cells, picture_size) - start;
    *first = cell * size + boundary(axis, index - start, pixels);
    *last = cell * size + boundary(axis, index - start + 1, pixels);
    return;
  }
  *first = static_cast<int>(static_cast<long long>(index) * screen_size / picture_size);
  *last = static_cast<int>(static_cast<long long>(index + 1) * screen_size / picture_size);
  if (*last <= *first) *last = *first + 1;
}

void picture_range(Axis axis, int screen_first, int screen_last, int picture_size, int screen_size, int* first,
                   int* last) {
  if (by_cells(axis, picture_size, screen_size)) {
    // Spans stay inside their cells: the picture pixels of the cells touched.
    const int size = cell_size(axis), cells = screen_size / size;
    *first = cell_start(screen_first / size, cells, picture_size);
    *last = cell_start((screen_last - 1) / size + 1, cells, picture_size);
    return;
  }
  // One more on each side covers the rounding.
  *first = std::max(0, static_cast<int>(static_cast<long long>(screen_first) * picture_size / screen_size) - 1);
  *last = std::min(picture_size, static_cast<int>(static_cast<long long>(screen_last) * picture_size / screen_size) + 2);
}

machine::Rgb picture_pixel(const machine::Image& screen, const PictureLayout& layout, int x, int y) {
  int x0, x1, y0, y1;
  screen_span(Axis::kAcross, x, layout.width(), screen.width, &x0, &x1);
  screen_span(Axis::kDown, y, layout.height(), screen.height, &y0, &y1);
  if (x1 - x0 == 1 && y1 - y0 == 1) return screen.pixels[y0 * screen.width + x0];
  std::array<int, 8> counts{};
  for (int sy = y0; sy < y1; ++sy)
    for (int sx = x0; sx < x1; ++sx) ++counts[palette_index(screen.pixels[sy * screen.width + sx])];
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (counts[i] > 0 && (best == 0 || counts[i] > counts[best])) best = i;
  return machine::kPalette[best];
}

}  // namespace perudan::frontends
