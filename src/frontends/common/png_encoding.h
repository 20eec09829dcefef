// Images as PNG bytes in memory, written by libpng at its best compression.
#pragma once

#include <span>
#include <string>

#include "platform/machine/palette.h"

namespace perudan::frontends {

enum class PngColours {
  kRgb,      // 8 bits a channel: any colours, what every reader takes
  kIndexed,  // a palette of the colours the image holds (at most 256), in as few bits a pixel as they need
};

// `pixels` are width x height, row-major. Throws std::runtime_error with
// libpng's reason when it fails (out of memory).
std::string encode_png(std::span<const machine::Rgb> pixels, int width, int height, PngColours colours);

}  // namespace perudan::frontends
