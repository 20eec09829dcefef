// PNG bytes decoded by libpng to 8-bit RGB, whatever their colour type,
// for tests that compare exact pixels.
#pragma once

#include <png.h>

#include <string>

#include "platform/machine/screen_image.h"

namespace perudan::test_support {

// {0, 0, {}} when the bytes are not a PNG.
inline machine::Image decode_png(const std::string& bytes) {
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size())) return {0, 0, {}};
  machine::Image image{static_cast<int>(decoded.width), static_cast<int>(decoded.height), {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  decoded.format = PNG_FORMAT_RGB;
  if (!png_image_finish_read(&decoded, nullptr, image.pixels.data(), 0, nullptr)) return {0, 0, {}};
  return image;
}

}  // namespace perudan::test_support
