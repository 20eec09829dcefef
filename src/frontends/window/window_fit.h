// Where the 640 x 400 screen sits in a window: whole-number scaling only,
// so every machine pixel becomes the same square of window pixels, and
// black bars around it.
#pragma once

namespace perudan::frontends {

struct ScreenPlacement {
  int scale = 1;     // window pixels per machine pixel
  int x = 0, y = 0;  // top-left corner in window pixels; negative when cropped
  int width = 0, height = 0;
  friend bool operator==(const ScreenPlacement&, const ScreenPlacement&) = default;
};

// The largest scale at which the screen fits width x height pixels, at
// least 1 (a smaller area shows the middle of the screen cropped).
int fitting_scale(int width, int height);

// The screen at the fitting scale, centred in an output of
// width x height pixels.
ScreenPlacement letterbox(int width, int height);

}  // namespace perudan::frontends
