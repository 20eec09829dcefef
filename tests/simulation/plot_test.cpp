// The Plot stage: the frame for each centre line, the flights to their
// ends, and the live readout. Ball boxes, counts and readouts come from an
// independent exact-rational emulation of the flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/text_plane.h"
#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

using Pixels = std::set<std::pair<int, int>>;

class PlotTest : public StageTest {
 protected:
  // Types a key during the flight, as a user might.
  class FlightHost : public test_support::ScriptedHost {
   public:
    FlightHost() : ScriptedHost({}, kOutOfKeys) {}
    void frame_done(machine::Machine& machine) override {
      if (frames == 0) machine.keys.push_back(' ');
      ScriptedHost::frame_done(machine);
    }
  };

  Pixels lit(std::uint8_t colour) const {
    Pixels result;
    for (int y = 0; y < machine::kScreenHeight; ++y)
      for (int x = 0; x < machine::kScreenWidth; ++x)
        if (machine.pixel(x, y) == colour) result.insert({x, y});
    return result;
  }

  std::string row(int r) const { return machine::text_row_utf8(machine, r - 1); }

  FlightHost flight_host;
  machine::ScopedPlatform rebound{machine, flight_host};
};

// The 21-pixel disc of a 5 x 5 box with top-left corner (x, y).
Pixels disc(int x, int y) {
  Pixels result;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (std::abs(dy) <= 1 || std::abs(dx) <= 1) result.insert({x + 2 + dx, y + 2 + dy});
  return result;
}

struct FrameCase {
  std::int16_t tmp_3, kaku_y_before, kaku_y;
  std::set<int> tick_rows;  // visible ticks of the vertical axis
};

TEST_F(PlotTest, FrameForEachCentreLine) {
  const FrameCase cases[] = {
      {1, 290, 30, {30, 70, 110, 150, 190, 230, 270, 310}},
      {2, 290, 160, {0, 40, 80, 120, 160, 200, 240, 280}},
      {3, 30, 290, {10, 50, 90, 130, 170, 210, 250, 290}},
      {0, 160, 160, {0, 40, 80, 120, 160, 200, 240, 280}},  // any other setting keeps the row
      {0, -300, -300, {20, 60, 100, 140}},                  // the tick loop's second stop, after 21 ticks
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.tmp_3);
    machine = machine::Machine{};
    s.jiyuu_tmp_3 = c.tmp_3;
    s.jiyuu_kaku_y = c.kaku_y_before;
    s.jiyuu_tmp_9 = 27;
    // Falling from rest, the instant -20 s lies 1960 m below the axis: no ball.
    s.jiyuu_speed_0 = 0;
    s.jiyuu_time = s.jiyuu_time_max = -20;
    EXPECT_EQ(plot(s), Stage::kResultScreen);
    EXPECT_EQ(s.jiyuu_kaku_y, c.kaku_y);
    EXPECT_EQ(s.jiyuu_tmp_9, c.tmp_3);

    Pixels expected;
    for (int x = 0; x < 640; ++x) expected.insert({x, c.kaku_y});
    for (int y = 0; y <= 310; ++y) expected.insert({20, y});
    for (int y : c.tick_rows)
      for (int x = 17; x <= 23; ++x) expected.insert({x, y});
    for (int x = 20; x <= 620; x += 40)
      for (int y = c.kaku_y - 2; y <= c.kaku_y + 2; ++y) expected.insert({x, y});
    std::erase_if(expected, [](auto p) { return p.second < 0 || p.second >= 400; });
    EXPECT_EQ(lit(7), expected);
    EXPECT_EQ(lit(0).size() + expected.size(), 640u * 400u);
  }
}

struct FlightCase {
  const char* name;
  float kakudo, speed_0;
  std::int16_t tmp_3;
  float time, time_max;
  int balls;
  std::size_t green;                       // pixels of the trail
  std::vector<std::pair<int, int>> discs;  // top-left corners of 5 x 5 boxes on the plane
};

TEST_F(PlotTest, FlightsRunToTheirEnds) {
  const FlightCase cases[] = {
      // Ends at 9.4 s, 20 m below height 0.
      {"defaults", 60, 50, 3, 0, 100, 47, 987, {{17, 287}, {247, 303}}},
      // Clipped above the plane; ends 280 m below height 0.
      {"upper", 60, 50, 1, 0, 100, 66, 612, {{17, 27}, {342, 292}}},
      {"middle", 60, 50, 2, 0, 100, 58, 1198, {{17, 157}, {302, 300}}},
      {"speed 0", 60, 0, 3, 0, 100, 11, 114, {{17, 287}, {17, 306}}},
      // Leaves the plane leftwards; ends only at row 310.
      {"backwards", 135, 50, 3, 0, 100, 39, 63, {{17, 287}}},
      // Still climbing at 100 s: the last ball at 99.9996 s, 1000 m up.
      {"time limit", 90, 500, 3, 0, 100, 501, 63, {{17, 287}}},
      // The centre passes column 640.
      {"wide", 30, 100, 3, 0, 100, 36, 756, {{17, 287}, {623, 177}}},
      {"single instant", 60, 50, 3, 3, 3, 1, 21, {{92, 201}}},
      // The three limits are strict: a centre exactly at column 640 (its box
      // converts to only 3 columns wide) or at row 310 is drawn.
      {"centre at column 640", 0, 620, 3, 1, 1, 1, 11, {}},
      {"centre at row 310", -90, 15.1f, 3, 1, 1, 1, 21, {{17, 307}}},
      // Above 2^22 s the 0.2 s step leaves the time unchanged; the ball lies
      // far off the plane, up and left.
      {"single instant beyond 2^22 s", 135, 1e8f, 3, 1e7f, 1e7f, 1, 0, {}},
  };
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    machine = machine::Machine{};
    flight_host.frames = 0;
    s.jiyuu_kakudo = c.kakudo;
    s.jiyuu_speed_0 = c.speed_0;
    s.jiyuu_tmp_3 = c.tmp_3;
    s.jiyuu_time = c.time;
    s.jiyuu_time_max = c.time_max;
    EXPECT_EQ(plot(s), Stage::kResultScreen);
    EXPECT_EQ(flight_host.frames, c.balls);
    const Pixels green = lit(2);
    EXPECT_EQ(green.size(), c.green);
    for (auto [x, y] : c.discs) EXPECT_TRUE(std::ranges::includes(green, disc(x, y))) << x << "," << y;
    EXPECT_EQ(s.jiyuu_time, 0);
    EXPECT_EQ(s.jiyuu_time_max, 100);
    EXPECT_EQ(machine.colour, 7);
  }
}

// The readout shows the first instant outside the area, whose ball is not
// drawn; it is printed over the earlier ones, which were never longer.
TEST_F(PlotTest, LiveReadoutShowsTheLastInstant) {
  plot(s);
  const std::string pad(39, ' ');
  EXPECT_EQ(row(3), "         現在の時間  9.399996 s        現在位置    横方向  234.999985 m");
  EXPECT_EQ(row(4), pad + "            縦方向  -25.931906 m");
  EXPECT_EQ(row(5), pad + "現在のSpeed 横方向  25.000010 m/s");
  EXPECT_EQ(row(6), pad + "            縦方向  -48.818695 m/s");
  EXPECT_EQ(row(7), pad + "            合成    54.847656 m/s");
  for (int r : {1, 2, 8}) EXPECT_EQ(row(r), "") << r;
}

// The Plot reads no keys: what was typed before and during the flight waits
// for the Result screen, in order.
TEST_F(PlotTest, KeysTypedDuringTheFlightStayQueued) {
  type("+");
  plot(s);
  EXPECT_EQ(flight_host.frames, 47);
  EXPECT_EQ(std::string(machine.keys.begin(), machine.keys.end()), "+ ");
}

// A ball's conversion faults only where its column or row itself, x * 639
// / 640 or y * 399 / 400, passes 2^63 in magnitude, at about 9.2e18 m,
// while the ball is still inside the drawing area: flights leftwards or
// upwards at the time limit or beyond that, and single instants at t = 1
// (180 degrees: the column is -speed) or t = -1 (-90 degrees: the row is
// -speed) with the last float speed inside and the next one,
// (2^23 + m) * 2^40 with m = 2^23 / 639 or 2^23 / 399 truncated, and m + 1.
TEST_F(PlotTest, ConversionFaultsWhereTheColumnOrRowPassesTwoToTheSixtyThird) {
  constexpr int kFault = 129;
  const auto boundary = [](int m) { return std::ldexp(static_cast<float>((1 << 23) + m), 40); };
  struct Case {
    float speed, angle, instant;  // instant 0: a whole flight
    int status, frames;
    const char* time;  // the readout of the last instant
  } cases[] = {
      {1e16f, 180, 0, 0, 501, "99.999619"},  // the 100 s limit
      {2e14f, 180, 0, 0, 501, "99.999619"},
      {1e17f, 180, 0, kFault, 462, "92.399734"},
      {1e17f, 91, 0, kFault, 463, "92.599731"},
      {boundary(8388608 / 639), 180, 1, 0, 1, "1.000000"},
      {boundary(8388608 / 639 + 1), 180, 1, kFault, 0, "1.000000"},
      {boundary(8388608 / 399), -90, -1, 0, 1, "-1.000000"},
      {boundary(8388608 / 399 + 1), -90, -1, kFault, 0, "-1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " m/s at " << c.angle << " degrees, instant " << c.instant);
    machine = machine::Machine{};
    flight_host.frames = 0;
    set_defaults(s);
    s.jiyuu_speed_0 = c.speed;
    s.jiyuu_kakudo = c.angle;
    if (c.instant != 0) s.jiyuu_time = s.jiyuu_time_max = c.instant;
    int status = 0;
    try {
      EXPECT_EQ(plot(s), Stage::kResultScreen);
    } catch (const machine::RunEnd& end) {
      status = end.status;
      EXPECT_EQ(end.message, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(flight_host.frames, c.frames);
    EXPECT_TRUE(row(3).starts_with(std::string(9, ' ') + "現在の時間  " + c.time + " s")) << row(3);
  }
}

}  // namespace
}  // namespace perudan::simulation
