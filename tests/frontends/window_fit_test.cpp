/*
 * Checks how a 640 x 400 picture, or 640 x 480 at 4:3, is fitted into an output area and how large
 * its window should be. Tables pair an area with the expected placement or size. A whole scale
 * factor is preferred where it suits the area; otherwise the picture takes the largest size of its
 * shape that fits, with fractions of a pixel dropped.
 */
#include "frontends/window/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace perudan::frontends {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not search the unnamed
// namespace, so both overloads stand before it.
void PrintTo(const ScreenPlacement& p, std::ostream* out) {
  *out << p.width << "x" << p.height << " at (" << p.x << ", " << p.y << "), prescale " << p.prescale_x << "x"
       << p.prescale_y << (p.smooth ? ", smooth" : ", whole");
}

void PrintTo(const WindowSize& s, std::ostream* out) { *out << s.width << "x" << s.height; }

namespace {

constexpr auto kSquare = PixelAspect::kSquare;
constexpr auto kFourThree = PixelAspect::kFourThree;

struct Case {
  const char* name;
  int output_width, output_height;
  PixelAspect aspect;
  // 0 sets no limit. With 1024 the doubled width of 1280 is too large and its prescale drops to 1,
  // while the doubled height of 800 still fits and stays 2.
  int max_texture;
  // The order is x, y, width, height, the two prescales, smooth. A smooth picture is prescaled by
  // its enlargement rounded up: 1280 x 960 is 2 by 2.4 times the source, hence 2 and 3.
  ScreenPlacement placement;
};

TEST(WindowFit, WholeFactorsWhereTheyFitSharpScalingElsewhere) {
  const Case cases[] = {
      {"exactly 1x", 640, 400, kSquare, 0, {0, 0, 640, 400, 1, 1, false}},
      {"exactly 2x", 1280, 800, kSquare, 0, {0, 0, 1280, 800, 1, 1, false}},
      {"2x with height to spare", 1280, 1024, kSquare, 0, {0, 112, 1280, 800, 1, 1, false}},
      {"1080p desktop less its panel", 1920, 1040, kSquare, 0, {320, 120, 1280, 800, 1, 1, false}},
      {"4K", 3840, 2160, kSquare, 0, {320, 80, 3200, 2000, 1, 1, false}},
      {"1x filling the width", 640, 600, kSquare, 0, {0, 100, 640, 400, 1, 1, false}},
      {"one pixel short of 2x", 1279, 800, kSquare, 0, {0, 0, 1279, 799, 2, 2, true}},
      {"between 1x and 2x", 1000, 900, kSquare, 0, {0, 137, 1000, 625, 2, 2, true}},
      {"texture limit", 1000, 900, kSquare, 1024, {0, 137, 1000, 625, 1, 2, true}},
      {"smaller than 1x: whole, never cropped", 600, 300, kSquare, 0, {60, 0, 480, 300, 1, 1, true}},
      {"nothing at all", 0, 0, kSquare, 0, {0, 0, 1, 1, 1, 1, true}},
      {"4:3 at 1x", 640, 480, kFourThree, 0, {0, 0, 640, 480, 1, 2, true}},
      {"4:3 in a square-ish window", 1280, 1024, kFourThree, 0, {0, 32, 1280, 960, 2, 3, true}},
      {"4:3 at whole factors 5 x 6", 3200, 2400, kFourThree, 0, {0, 0, 3200, 2400, 1, 1, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(place_screen(c.output_width, c.output_height, c.aspect, c.max_texture), c.placement) << c.name;
}

// The smaller of the two whole ratios counts: 959 lines hold only one 480-line picture, 960 hold
// two. A result of 0 means that not even 1x fits.
TEST(WindowFit, FittingScaleAndWindowSizes) {
  EXPECT_EQ(fitting_scale(1280, 1024, kSquare), 2);
  EXPECT_EQ(fitting_scale(1920, 1200, kSquare), 3);
  EXPECT_EQ(fitting_scale(1280, 959, kFourThree), 1);
  EXPECT_EQ(fitting_scale(1280, 960, kFourThree), 2);
  EXPECT_EQ(fitting_scale(639, 1000, kSquare), 0);
  EXPECT_EQ(scaled_width(3), 1920);
  EXPECT_EQ(scaled_height(3, kSquare), 1200);
  EXPECT_EQ(scaled_height(3, kFourThree), 1440);
}

// Rooms are a display's usable area less a frame of 1 + 1 by 20 + 5
// pixels, as Openbox draws it.
TEST(WindowFit, DefaultWindowInTheRoomItsFrameLeaves) {
  struct SizeCase {
    const char* name;
    int room_width, room_height;
    PixelAspect aspect;
    WindowSize size;
  };
  // The sharp fit follows the tighter side: 385 lines give 385 * 640 / 400 = 616 columns, and 500
  // columns give 312.5 lines, cut to 312.
  const SizeCase cases[] = {
      {"1280 x 800 display: 2x no longer fits with the frame", 1278, 775, kSquare, {640, 400}},
      {"1920 x 1080 display", 1918, 1055, kSquare, {1280, 800}},
      {"2560 x 1600 display, 4:3", 2558, 1575, kFourThree, {1920, 1440}},
      {"not even 1x: the sharp fit", 658, 385, kSquare, {616, 385}},
      {"narrow: the sharp fit by the width", 500, 900, kSquare, {500, 312}},
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(default_window_size(c.room_width, c.room_height, c.aspect), c.size) << c.name;
}

// A window that fits keeps its size. One that does not goes to 2x if there is room, even where a
// sharp 1760 x 1100 would be larger; in 1300 x 700 it becomes 1120 x 700 rather than falling to
// 1x.
TEST(WindowFit, ShrunkToTheRoomWhereItStands) {
  const WindowSize twice{1280, 800};
  EXPECT_EQ(shrunk_window_size(1280, 800, kSquare, twice), twice) << "fits: unchanged";
  EXPECT_EQ(shrunk_window_size(1300, 700, kSquare, twice), (WindowSize{1120, 700})) << "sharp, not 1x";
  EXPECT_EQ(shrunk_window_size(1279, 2000, kSquare, twice), (WindowSize{1279, 799})) << "one pixel short";
  EXPECT_EQ(shrunk_window_size(1900, 1100, kSquare, WindowSize{1920, 1200}), twice) << "2x where it fits";
}

}  // namespace
}  // namespace perudan::frontends
