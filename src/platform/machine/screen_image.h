// The screen as the user saw it: the graphics plane in the digital
// palette with the text plane drawn over it from bitmap glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"

namespace perudan::machine {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colour index n: black, blue, green, cyan, red, magenta, yellow, white.
inline constexpr std::array<Rgb, 8> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
}};

// 640 x 400 RGB pixels, row-major.
struct Image {
  int width = kScreenWidth, height = kScreenHeight;
  std::vector<Rgb> pixels = std::vector<Rgb>(kScreenWidth * kScreenHeight);
};

// The graphics plane alone.
Image graphics_image(const Machine& machine);

// Both planes composited: glyph pixels in white over the graphics, and in
// black on white for highlighted cells.
Image screen_image(const Machine& machine);

// Brings the part of image inside rect (and the rest of the text cells it
// touches) up to date with the machine, as screen_image would draw it, so a
// front-end redraws only what changed. Does nothing for an empty rect.
void compose_into(const Machine& machine, Image& image, DirtyRect rect);

}  // namespace perudan::machine
