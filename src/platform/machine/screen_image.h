// The screen as the user saw it: the graphics plane in the digital
// palette with the text plane drawn over it from bitmap glyphs.
#pragma once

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

// Brings the part of image inside rect (and the rest of the text cells it
// touches) up to date with the machine, as screen_image would draw it, so a
// front-end redraws only what changed. Returns the pixels it redrew, whole
// cells; does nothing for an empty rect and returns it.
DirtyRect compose_into(const Machine& machine, Image& image, const DirtyRect& rect);

}  // namespace perudan::machine
