#include "platform/services/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/services/bit_copy.h"
#include "platform/services/console.h"
#include "platform/services/fault.h"
#include "platform/machine/host.h"

namespace perudan::graphics {

namespace {

using machine::kScreenHeight;
using machine::kScreenWidth;
using machine::bound_machine;
using machine::Machine;

void clear_text_plane(Machine& m) {
  m.fill_cells(machine::TextCell{});
  m.cursor_row = 0;
  m.cursor_column = 0;
}

void draw_horizontal(Machine& m, int x0, int x1, int y, std::uint8_t colour) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 <= x1) m.set_run(x0, x1, y, colour);
}

void draw_vertical(Machine& m, int x, int y0, int y1, std::uint8_t colour) {
  if (x < 0 || x >= kScreenWidth) return;
  if (y0 > y1) std::swap(y0, y1);
  for (int y = std::max(y0, 0); y <= std::min(y1, kScreenHeight - 1); ++y) m.set_pixel(x, y, colour);
}

// Bresenham over the whole line (at most 65536 steps for 16-bit ends),
// drawing only the points that fall on the plane.
void draw_sloping(Machine& m, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (x0 >= 0 && x0 < kScreenWidth && y0 >= 0 && y0 < kScreenHeight) m.set_pixel(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// Truncated wv * numerator / denominator, saturated to 16 bits, as the
// coprocessor gave it: the extended product, which is exact (53 + 10
// bits), the quotient rounded to 64 bits, then truncated by the store to a
// 64-bit integer, which refuses a quotient beyond the integers' range (or
// a NaN: the invalid operation). In integers here, with the same results.
// The rounded quotient leaves the range exactly where the exact one passes
// 2^63 in magnitude: the exact one is never within 2 of 2^63, since there
// |wv| is a double from 2^63 on, a multiple of 2^11, so |wv| * numerator -
// 2^63 * denominator is a multiple of 2^11 too, and not 0 (an odd numerator
// above 1, prime to its denominator, divides no power of two times it).
// The rounded quotient also truncates as the exact one, since it cannot
// round onto an integer n (half an ulp, at most 2^-64 |n|) unless it is n:
// for 2^E <= |n| < 2^52 the double wv is at least 2^E, so a multiple of
// 2^(E-52), and its quotient is n or at least 2^(E-52) / denominator from
// n. Larger n saturate.
template <std::uint64_t numerator, std::uint64_t denominator>
std::int16_t view_to_pixel(double wv) {
  static_assert(denominator == numerator + 1 && numerator % 2 == 1 && numerator > 1 && denominator <= 1024,
                "an exact product and a quotient away from 2^63");
  constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
  constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
  const auto bits = arith::bit_copy<std::uint64_t>(wv);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (biased == 0x7ff) arith::raise_fault(arith::Fault::kInvalid);  // an infinity or a NaN
  // |wv| = significand * 2^(exponent - 52), subnormals included.
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{biased != 0} << 52;
  const int exponent = std::max(biased, 1) - 1023;
  const std::uint64_t product = significand * numerator;  // below 2^63
  // |wv * numerator / denominator| >= 2^63: product >= denominator *
  // 2^(115 - exponent), that is product / denominator >= 2^(115 - exponent).
  if (exponent > 52 && (exponent >= 115 || product / denominator >> (115 - exponent) != 0))
    arith::raise_fault(arith::Fault::kInvalid);
  const bool negative = bits >> 63;
  if (exponent < 0) return 0;                         // |wv| < 1
  if (exponent >= 16) return negative ? kMin : kMax;  // |wv| >= 2^16: the quotient is beyond 2^15
  const std::uint64_t magnitude = (product >> (52 - exponent)) / denominator;
  if (negative) return magnitude >= 0x8000 ? kMin : static_cast<std::int16_t>(-static_cast<int>(magnitude));
  return magnitude >= 0x7fff ? kMax : static_cast<std::int16_t>(magnitude);
}

// Whether pixel (dx, dy) from the centre lies in the ellipse with semi-axes
// rx + 1/2 and ry + 1/2: (2dx)^2 * ay + (2dy)^2 * ax <= ax * ay, with
// ax = (2rx + 1)^2 and ay = (2ry + 1)^2, exact in 128 bits.
constexpr bool in_ellipse(int rx, int ry, std::int64_t dx, int dy) {
  const __int128 ax = (2 * rx + 1) * static_cast<__int128>(2 * rx + 1);
  const __int128 ay = (2 * ry + 1) * static_cast<__int128>(2 * ry + 1);
  return 4 * static_cast<__int128>(dx) * dx * ay + 4 * static_cast<__int128>(dy) * dy * ax <= ax * ay;
}

// The balls are small: their rows' half-widths come from a table.
constexpr int kTabledRadius = 4;
constexpr auto kHalfWidths = [] {
  std::array<std::array<std::array<std::int8_t, kTabledRadius + 1>, kTabledRadius + 1>, kTabledRadius + 1> table{};
  for (int rx = 0; rx <= kTabledRadius; ++rx)
    for (int ry = 0; ry <= kTabledRadius; ++ry)
      for (int dy = 0; dy <= ry; ++dy)
        while (in_ellipse(rx, ry, table[rx][ry][dy] + 1, dy)) ++table[rx][ry][dy];
  return table;
}();

// Up to semi-axes of 3 a row is at most 7 pixels: the rows as masks of a
// word from the left of the box, stored a word each.
constexpr int kMaskedRadius = 3;
constexpr auto kRowMasks = [] {
  std::array<std::array<std::array<machine::Word, 2 * kMaskedRadius + 1>, kMaskedRadius + 1>, kMaskedRadius + 1> masks{};
  for (int rx = 0; rx <= kMaskedRadius; ++rx)
    for (int ry = 0; ry <= kMaskedRadius; ++ry)
      for (int dy = -ry; dy <= ry; ++dy) {
        const int half = kHalfWidths[rx][ry][dy < 0 ? -dy : dy];
        masks[rx][ry][dy + ry] = machine::first_bytes(2 * half + 1) << 8 * (rx - half);
      }
  return masks;
}();

// The largest dx >= 0 inside on row dy (|dy| <= ry, where dx = 0 is).
std::int64_t ellipse_half_width(int rx, int ry, int dy) {
  if (rx <= kTabledRadius && ry <= kTabledRadius) return kHalfWidths[rx][ry][std::abs(dy)];
  // A floating estimate, then made exact.
  const double ax = (2.0 * rx + 1) * (2.0 * rx + 1), ay = (2.0 * ry + 1) * (2.0 * ry + 1);
  auto half = static_cast<std::int64_t>(std::sqrt(ax * (ay - 4.0 * dy * dy) / (4 * ay)));
  while (half > 0 && !in_ellipse(rx, ry, half, dy)) --half;
  while (in_ellipse(rx, ry, half + 1, dy)) ++half;
  return half;
}

// Each on-plane row's run of the ellipse inside the plane.
void fill_ellipse_rows(Machine& m, int cx, int cy, int rx, int ry, std::uint8_t colour) {
  for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, kScreenHeight - 1); ++y) {
    const std::int64_t half = ellipse_half_width(rx, ry, y - cy);
    const int from = static_cast<int>(std::max<std::int64_t>(cx - half, 0));
    const int to = static_cast<int>(std::min<std::int64_t>(cx + half, kScreenWidth - 1));
    if (from <= to) m.set_run(from, to, y, colour);
  }
}

}  // namespace

std::int16_t _setvideomode(std::int16_t /*mode*/) {
  Machine& m = bound_machine();
  if (!m.video_mode_set) {
    // 25-line text mode, function-key line hidden.
    console::printf("\x1b[>1h\x1b[>3l");
    m.video_mode_set = true;
    m.position_x = 0;
    m.position_y = 0;
    _clearscreen(_GCLEARSCREEN);
  }
  return -1;
}

void _clearscreen(std::int16_t area) {
  Machine& m = bound_machine();
  if (area != _GWINDOW) m.fill_pixels(0);
  clear_text_plane(m);
}

std::int16_t _setcolor(std::int16_t colour) {
  Machine& m = bound_machine();
  const std::int16_t previous = m.colour;
  m.colour = static_cast<std::int16_t>(colour & 7);
  return previous;
}

xycoord _moveto(std::int16_t x, std::int16_t y) {
  Machine& m = bound_machine();
  const xycoord previous{m.position_x, m.position_y};
  m.position_x = x;
  m.position_y = y;
  return previous;
}

std::int16_t _lineto(std::int16_t x, std::int16_t y) {
  Machine& m = bound_machine();
  const auto colour = static_cast<std::uint8_t>(m.colour);
  if (m.position_y == y)
    draw_horizontal(m, m.position_x, x, y, colour);
  else if (m.position_x == x)
    draw_vertical(m, x, m.position_y, y, colour);
  else
    draw_sloping(m, m.position_x, m.position_y, x, y, colour);
  m.position_x = x;
  m.position_y = y;
  return 1;
}

xycoord _getviewcoord_w(double wx, double wy) {
  return xycoord{view_to_pixel<kScreenWidth - 1, kScreenWidth>(wx), view_to_pixel<kScreenHeight - 1, kScreenHeight>(wy)};
}

// Per axis the semi-axis r = (hi - lo) div 2 and the centre lo + r; a pixel
// (dx, dy) from the centre is inside when it lies in the ellipse with
// semi-axes r + 1/2, which gives the small ball shapes of the old machine:
// the 21-pixel disc for (2, 2), the 3 x 3 square for (1, 1).
std::int16_t _ellipse(std::int16_t /*control*/, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  Machine& m = bound_machine();
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int rx = (std::max(x1, x2) - left) / 2, ry = (std::max(y1, y2) - top) / 2;
  const int cx = left + rx, cy = top + ry;
  const auto colour = static_cast<std::uint8_t>(m.colour);
  // A ball whose rows' words lie within the plane: its masks at once.
  if (rx <= kMaskedRadius && ry <= kMaskedRadius && left >= 0 && top >= 0 && left + 2 * rx < kScreenWidth &&
      (top + 2 * ry) * kScreenWidth + left + machine::kWordBytes <= kScreenWidth * kScreenHeight)
    m.set_masked_rows(left, top, 2 * rx + 1, 2 * ry + 1, kRowMasks[rx][ry].data(), colour);
  else
    fill_ellipse_rows(m, cx, cy, rx, ry, colour);
  machine::bound_host().frame_done(m);
  return 1;
}

}  // namespace perudan::graphics
