/*
 * Turns a room in window pixels into a picture rectangle and the factors for its texture, in
 * whole-number arithmetic and with no state. place_screen does the main work: it tries a whole
 * factor first, then the largest picture in proportion. The window size functions reuse its
 * result, so a window sized by them has the shape the picture will be drawn in.
 */
#include "frontends/window/window_fit.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace perudan::frontends {

using machine::kScreenHeight;
using machine::kScreenWidth;

namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

ScreenPlacement centred(int width, int height, int picture_width, int picture_height) {
  ScreenPlacement placement;
  placement.width = picture_width;
  placement.height = picture_height;
  placement.x = (width - picture_width) / 2;
  placement.y = (height - picture_height) / 2;
  return placement;
}

}  // namespace

int row_height_tenths(PixelAspect aspect) { return aspect == PixelAspect::kFourThree ? 12 : 10; }

int scaled_width(int scale) { return kScreenWidth * scale; }

int scaled_height(int scale, PixelAspect aspect) { return kScreenHeight * scale * row_height_tenths(aspect) / 10; }

int fitting_scale(int width, int height, PixelAspect aspect) {
  // Room too small, or negative once a frame is taken off, gives 0 rather than a negative factor.
  return std::max(0, std::min(width / scaled_width(1), height * 10 / (kScreenHeight * row_height_tenths(aspect))));
}

ScreenPlacement place_screen(int width, int height, PixelAspect aspect, int max_texture) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int whole = fitting_scale(width, height, aspect);
  // A 700 x 500 window has factor 1 but matches neither side, so it goes on to the sharp fit.
  if (aspect == PixelAspect::kSquare &&
      (whole >= 2 || (whole == 1 && (width == scaled_width(1) || height == scaled_height(1, aspect)))))
    return centred(width, height, scaled_width(whole), scaled_height(whole, aspect));

  // The largest picture of the aspect's proportions: full width unless the
  // height runs out first (compared exactly, in whole numbers).
  const int tenths = row_height_tenths(aspect);
  // Widened before multiplying so large sizes do not overflow int. Square pixels in 1000 x 700
  // give a height of 625, which fits, so the width stays 1000.
  const long long full_width_height = static_cast<long long>(width) * kScreenHeight * tenths / (kScreenWidth * 10);
  int picture_width = width, picture_height = static_cast<int>(full_width_height);
  if (full_width_height > height) {
    picture_height = height;
    picture_width = static_cast<int>(static_cast<long long>(height) * kScreenWidth * 10 / (kScreenHeight * tenths));
  }
  picture_width = std::max(picture_width, 1);
  picture_height = std::max(picture_height, 1);
  ScreenPlacement placement = centred(width, height, picture_width, picture_height);
  if (picture_width % kScreenWidth == 0 && picture_height % kScreenHeight == 0) return placement;  // whole after all
  // Rounded up so the last step never enlarges: 1280 x 960 at 4:3 needs 2 across and 3 down, a
  // 1280 x 1200 texture.
  placement.prescale_x = ceil_div(picture_width, kScreenWidth);
  placement.prescale_y = ceil_div(picture_height, kScreenHeight);
  if (max_texture > 0) {
    // The upper bound is at least 1 because the picture is at least one pixel each way, which
    // std::clamp needs.
    placement.prescale_x = std::clamp(max_texture / kScreenWidth, 1, placement.prescale_x);
    placement.prescale_y = std::clamp(max_texture / kScreenHeight, 1, placement.prescale_y);
  }
  placement.smooth = true;
  return placement;
}

WindowSize default_window_size(int width, int height, PixelAspect aspect) {
  const int scale = fitting_scale(width, height, aspect);
  if (scale > 0) return {scaled_width(scale), scaled_height(scale, aspect)};
  const ScreenPlacement sharp = place_screen(width, height, aspect);
  return {sharp.width, sharp.height};
}

WindowSize shrunk_window_size(int width, int height, PixelAspect aspect, WindowSize current) {
  if (width >= current.width && height >= current.height) return current;
  const ScreenPlacement fit = place_screen(width, height, aspect);
  // Each side is limited separately: 640 x 1200 in a 2000 x 1000 room fits 1280 x 800 and becomes
  // 640 x 800.
  return {std::min(fit.width, current.width), std::min(fit.height, current.height)};
}

}  // namespace perudan::frontends
