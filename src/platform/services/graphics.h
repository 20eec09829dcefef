// Graphics-plane services of the old machine (640 x 400, colours 0..7),
// acting on the bound machine model. Only on-plane pixels are drawn.
#pragma once

#include <cstdint>

namespace perudan::graphics {

struct xycoord {
  std::int16_t xcoord;
  std::int16_t ycoord;
};

inline constexpr std::int16_t _GCLEARSCREEN = 0;  // both planes
inline constexpr std::int16_t _GWINDOW = 4;       // text plane only
inline constexpr std::int16_t _GFILLINTERIOR = 3;

std::int16_t _setvideomode(std::int16_t mode);
void _clearscreen(std::int16_t area);
std::int16_t _setcolor(std::int16_t colour);
xycoord _moveto(std::int16_t x, std::int16_t y);
std::int16_t _lineto(std::int16_t x, std::int16_t y);
// wx * 639 / 640 and wy * 399 / 400, each truncated toward zero and held
// to 16 bits; one beyond the 64-bit integers is the invalid operation.
xycoord _getviewcoord_w(double wx, double wy);
std::int16_t _ellipse(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace perudan::graphics
