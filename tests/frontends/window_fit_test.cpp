#include "frontends/window/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace perudan::frontends {

void PrintTo(const ScreenPlacement& p, std::ostream* out) {
  *out << "scale " << p.scale << " at (" << p.x << ", " << p.y << ") " << p.width << "x" << p.height;
}

namespace {

struct Case {
  int output_width, output_height;
  ScreenPlacement placement;
};

TEST(WindowFit, WholeScaleCentredWithBlackBars) {
  const Case cases[] = {
      {640, 400, {1, 0, 0, 640, 400}},
      {1280, 800, {2, 0, 0, 1280, 800}},
      {1279, 800, {1, 319, 200, 640, 400}},    // one pixel short of twice
      {1280, 1024, {2, 0, 112, 1280, 800}},    // height to spare
      {1920, 1040, {2, 320, 120, 1280, 800}},  // a 1080p desktop less its panel
      {3840, 2160, {5, 320, 80, 3200, 2000}},
      {600, 300, {1, -20, -50, 640, 400}},  // too small: the middle, cropped
      {0, 0, {1, -320, -200, 640, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.output_width, c.output_height), c.placement) << c.output_width << "x" << c.output_height;
    EXPECT_EQ(fitting_scale(c.output_width, c.output_height), c.placement.scale);
  }
}

}  // namespace
}  // namespace perudan::frontends
