// The screen as the user saw it: the graphics plane in the digital
// palette with the text plane drawn over it from bitmap glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/palette.h"

namespace perudan::machine {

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

// The same screen as 32-bit words, red in the lowest byte and alpha
// opaque: a canvas's RGBA bytes as a little-endian machine stores them.
struct RgbaImage {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
};

// Brings the part of image inside rect (and the rest of the text cells it
// touches) up to date with the machine, as screen_image would draw it, so a
// front-end redraws only what changed. Returns the pixels it redrew, whole
// cells; does nothing for an empty rect and returns it.
DirtyRect compose_into(const Machine& machine, Image& image, const DirtyRect& rect);
DirtyRect compose_into(const Machine& machine, RgbaImage& image, const DirtyRect& rect);

}  // namespace perudan::machine
