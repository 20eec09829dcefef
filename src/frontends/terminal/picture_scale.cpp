/*
 * Maps a picture pixel back to a rectangle of screen pixels, one span per axis, and picks one
 * palette colour by counting.
 */
#include "frontends/terminal/picture_scale.h"

#include <array>

namespace perudan::frontends {

namespace {

// The palette index of a screen colour (the image holds only palette colours).
int palette_index(machine::Rgb c) { return (c.r ? 4 : 0) | (c.g ? 2 : 0) | (c.b ? 1 : 0); }

}  // namespace

void screen_span(int index, int picture_size, int screen_size, int* first, int* last) {
  *first = static_cast<int>(static_cast<long long>(index) * screen_size / picture_size);
  *last = static_cast<int>(static_cast<long long>(index + 1) * screen_size / picture_size);
  // When enlarging, both ends can round to the same pixel: index 0 of 1280 over 640 gives [0, 0),
  // widened here to [0, 1).
  if (*last <= *first) *last = *first + 1;
}

machine::Rgb picture_pixel(const machine::Image& screen, const PictureLayout& layout, int x, int y) {
  int x0, x1, y0, y1;
  screen_span(x, layout.width(), screen.width, &x0, &x1);
  screen_span(y, layout.height(), screen.height, &y0, &y1);
  if (x1 - x0 == 1 && y1 - y0 == 1) return screen.pixels[y0 * screen.width + x0];
  std::array<int, 8> counts{};
  for (int sy = y0; sy < y1; ++sy)
    for (int sx = x0; sx < x1; ++sx) ++counts[palette_index(screen.pixels[sy * screen.width + sx])];
  // 0 means both black and "none found yet", so black's count is never compared: three black
  // pixels and one white give white. Equal counts keep the lower index.
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (counts[i] > 0 && (best == 0 || counts[i] > counts[best])) best = i;
  return machine::kPalette[best];
}

}  // namespace perudan::frontends
