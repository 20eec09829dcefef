// Where the 640 x 400 screen sits in a window, and how it is scaled there.
// A whole factor when the window is sized for one (every machine pixel the
// same block of window pixels); otherwise the largest picture that fits,
// scaled sharply: each pixel first blown up to a whole block at least as
// big as it will end up, then the whole reduced smoothly to the size, so
// only the edges between pixels are blended, never a blurry stretch and
// never a crop. Black bars fill the rest.
#pragma once

#include "frontends/window/window_options.h"

namespace perudan::frontends {

struct ScreenPlacement {
  int x = 0, y = 0;  // top-left corner of the picture in window pixels
  int width = 0, height = 0;
  // Whole factors by which the texture holds the screen (1 x 1 when the
  // picture is drawn by whole factors); the final step is smooth exactly
  // when the texture is not the picture's size.
  int prescale_x = 1, prescale_y = 1;
  bool smooth = false;
  friend bool operator==(const ScreenPlacement&, const ScreenPlacement&) = default;
};

// Window pixels per machine pixel row for the aspect, in tenths: 10 for
// square pixels, 12 for the 4:3 tube (640 x 480 proportions).
int row_height_tenths(PixelAspect aspect);

// The window size at a whole factor.
int scaled_width(int scale);
int scaled_height(int scale, PixelAspect aspect);

// The largest whole factor whose window fits width x height pixels; 0 when
// not even 1 does.
int fitting_scale(int width, int height, PixelAspect aspect);

// The picture in an output of width x height pixels. A whole factor is
// used when it is 2 or more, or when it fills the width or the height
// exactly; otherwise the picture fills the output sharply. The prescale
// stays within max_texture x max_texture texels (0: no limit).
ScreenPlacement place_screen(int width, int height, PixelAspect aspect, int max_texture = 0);

// A window's inner size in pixels.
struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window a display gives by default, in `width` x `height` pixels of
// room (its usable area less the window's frame): the largest whole factor
// that fits, or the sharp fit of the room where not even 1 does.
WindowSize default_window_size(int width, int height, PixelAspect aspect);

// A window that does not fit where it stands, shrunk to what place_screen
// draws in the room it has there: a whole factor of 2 or more, else the
// sharp fit. Never larger than `current`.
WindowSize shrunk_window_size(int width, int height, PixelAspect aspect, WindowSize current);

}  // namespace perudan::frontends
