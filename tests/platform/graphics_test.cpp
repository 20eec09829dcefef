#include "platform/services/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "platform/services/extended.h"
#include "support/scripted_host.h"
#include "support/view_reference.h"

namespace perudan::graphics {
namespace {

using Pixels = std::set<std::pair<int, int>>;

class GraphicsTest : public ::testing::Test {
 protected:
  Pixels lit() const {
    Pixels result;
    for (int y = 0; y < machine::kScreenHeight; ++y)
      for (int x = 0; x < machine::kScreenWidth; ++x)
        if (machine.pixel(x, y) != 0) result.insert({x, y});
    return result;
  }

  machine::Machine machine;
  test_support::ScriptedHost host;
  machine::ScopedPlatform bind{machine, host};
};

Pixels rows_of(int cx, int cy, std::initializer_list<std::pair<int, std::pair<int, int>>> rows) {
  Pixels result;
  for (auto [dy, span] : rows)
    for (int dx = span.first; dx <= span.second; ++dx) result.insert({cx + dx, cy + dy});
  return result;
}

TEST_F(GraphicsTest, EllipseShapesBySemiAxes) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      // (2, 2): the 21-pixel disc.
      {97, 197, 101, 201, rows_of(99, 199, {{-2, {-1, 1}}, {-1, {-2, 2}}, {0, {-2, 2}}, {1, {-2, 2}}, {2, {-1, 1}}})},
      // (2, 1)
      {10, 10, 14, 12, rows_of(12, 11, {{-1, {-1, 1}}, {0, {-2, 2}}, {1, {-1, 1}}})},
      // (1, 2)
      {10, 10, 12, 14, rows_of(11, 12, {{-2, {0, 0}}, {-1, {-1, 1}}, {0, {-1, 1}}, {1, {-1, 1}}, {2, {0, 0}}})},
      // (1, 1) from a 4-wide box: r = 3 div 2, centre lo + 1.
      {97, 197, 100, 200, rows_of(98, 198, {{-1, {-1, 1}}, {0, {-1, 1}}, {1, {-1, 1}}})},
      // Corners given in reverse order make the same box.
      {101, 201, 97, 197, rows_of(99, 199, {{-2, {-1, 1}}, {-1, {-2, 2}}, {0, {-2, 2}}, {1, {-2, 2}}, {2, {-1, 1}}})},
  };
  for (const Case& c : cases) {
    machine = machine::Machine{};
    _setcolor(2);
    _ellipse(_GFILLINTERIOR, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(machine.pixel(c.expected.begin()->first, c.expected.begin()->second), 2);
  }
  EXPECT_EQ(host.frames, 5);
}

// Small balls are stored as masked words or take their rows from a table,
// larger ellipses compute them: all give the pixels inside the ellipse
// with semi-axes r + 1/2 that lie on the plane, in the middle of the plane
// and at its corners, where the masked words would leave it.
TEST_F(GraphicsTest, EllipseRowsAcrossTheTabledSizes) {
  for (int rx = 0; rx <= 6; ++rx) {
    for (int ry = 0; ry <= 6; ++ry) {
      for (const auto& [left, top] : {std::pair{100, 100}, std::pair{0, 0}, std::pair{639 - 2 * rx, 399 - 2 * ry},
                                     std::pair{633 - 2 * rx, 399 - 2 * ry}, std::pair{636, 397}, std::pair{-1, 398}}) {
        machine = machine::Machine{};
        _ellipse(_GFILLINTERIOR, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                 static_cast<std::int16_t>(left + 2 * rx), static_cast<std::int16_t>(top + 2 * ry));
        Pixels expected;
        for (int dy = -ry; dy <= ry; ++dy)
          for (int dx = -rx; dx <= rx; ++dx) {
            const int x = left + rx + dx, y = top + ry + dy;
            if ((2 * dx) * (2 * dx) * (2 * ry + 1) * (2 * ry + 1) + (2 * dy) * (2 * dy) * (2 * rx + 1) * (2 * rx + 1) <=
                    (2 * rx + 1) * (2 * rx + 1) * (2 * ry + 1) * (2 * ry + 1) &&
                x >= 0 && x < machine::kScreenWidth && y >= 0 && y < machine::kScreenHeight)
              expected.insert({x, y});
          }
        EXPECT_EQ(lit(), expected) << "semi-axes " << rx << ", " << ry << " from " << left << ", " << top;
      }
    }
  }
}

TEST_F(GraphicsTest, EllipseClippedAtThePlane) {
  _ellipse(_GFILLINTERIOR, -2, -2, 2, 2);
  EXPECT_EQ(lit().size(), 8u);
  _ellipse(_GFILLINTERIOR, -30000, -30000, -29996, -29996);
  _ellipse(_GFILLINTERIOR, 700, 100, 704, 104);
  _ellipse(_GFILLINTERIOR, 100, 32000, 104, 32004);
  EXPECT_EQ(lit().size(), 8u);
}

TEST_F(GraphicsTest, HorizontalAndVerticalLinesAreExactAndLeaveThePositionOffThePlane) {
  _moveto(0, 290);
  _lineto(640, 290);
  Pixels row;
  for (int x = 0; x < 640; ++x) row.insert({x, 290});
  EXPECT_EQ(lit(), row);
  EXPECT_EQ(_moveto(0, 0).xcoord, 640);

  machine = machine::Machine{};
  _moveto(20, 310);
  _lineto(20, 0);  // drawn upwards, both ends included
  Pixels column;
  for (int y = 0; y <= 310; ++y) column.insert({20, y});
  EXPECT_EQ(lit(), column);

  machine = machine::Machine{};
  _moveto(17, -70);
  _lineto(23, -70);
  EXPECT_TRUE(lit().empty());
  const xycoord end = _moveto(0, 0);
  EXPECT_EQ(end.xcoord, 23);
  EXPECT_EQ(end.ycoord, -70);
}

TEST_F(GraphicsTest, SlopingLineJoinsItsEnds) {
  _moveto(-10, -10);
  _lineto(30, 10);
  const Pixels p = lit();
  EXPECT_TRUE(p.count({30, 10}));
  for (auto [x, y] : p) EXPECT_GE(x, 0);
}

TEST_F(GraphicsTest, ColourIsTakenModuloEightAndThePreviousReturned) {
  EXPECT_EQ(_setcolor(10), 7);
  EXPECT_EQ(_setcolor(6), 2);
}

TEST_F(GraphicsTest, ViewCoordinatesTruncateTowardZero) {
  struct Case {
    double wx, wy;
    int x, y;
  } cases[] = {
      {98, 198, 97, 197},     {102, 202, 101, 201}, {640, 400, 639, 399}, {0.5, 0.5, 0, 0},
      {-1, -1, 0, 0},         {-2, -3, -1, -2},     {1e9, -1e9, 32767, -32768},
  };
  for (const Case& c : cases) {
    const xycoord r = _getviewcoord_w(c.wx, c.wy);
    EXPECT_EQ(r.xcoord, c.x) << c.wx;
    EXPECT_EQ(r.ycoord, c.y) << c.wy;
  }
}

// The pixel, or nothing after a fault (which must be the invalid operation).
template <class Convert>
std::optional<std::int16_t> pixel(Convert convert) {
  try {
    return convert();
  } catch (const machine::RunEnd& end) {
    EXPECT_EQ(end.status, 129);
    return std::nullopt;
  }
}

// The column (numerator 639) or row (399) of v, by the conversion and by
// the extended steps in type E.
std::optional<std::int16_t> converted(double v, int numerator) {
  return pixel([=] { return numerator == 639 ? _getviewcoord_w(v, 0).xcoord : _getviewcoord_w(0, v).ycoord; });
}
template <class E>
std::optional<std::int16_t> stepped(double v, int numerator) {
  return pixel([=] { return test_support::reference_view_to_pixel<E>(v, numerator, numerator + 1); });
}

// The invalid operation comes where the converted column or row itself
// leaves the 64-bit integers, at |wv| = 2^63 * 640 / 639 and
// 2^63 * 400 / 399 (not where wv * 639 or wv * 399 does): the last float
// and double inside on each side, which give the saturated pixel, and the
// next ones, which fault, in integers and in both types' steps.
TEST_F(GraphicsTest, ViewConversionFaultsWhereThePixelLeavesTheIntegers) {
  for (const int numerator : {639, 399})
    for (const int bits : {23, 52})  // a float's and a double's significand
      for (const double sign : {1.0, -1.0}) {
        // (2^bits + m) * 2^(63 - bits) * numerator < 2^63 * (numerator + 1)
        // for m up to 2^bits / numerator, truncated.
        const std::uint64_t top = std::uint64_t{1} << bits;
        const double last = sign * std::ldexp(static_cast<double>(top + top / numerator), 63 - bits);
        const double next = sign * std::ldexp(static_cast<double>(top + top / numerator + 1), 63 - bits);
        const std::optional<std::int16_t> saturated = sign > 0 ? 32767 : -32768;
        for (const auto& [v, expected] : {std::pair{last, saturated}, std::pair{next, std::optional<std::int16_t>{}}}) {
          EXPECT_EQ(converted(v, numerator), expected) << v << " / " << numerator;
          EXPECT_EQ(stepped<arith::SoftwareExt>(v, numerator), expected) << v << " / " << numerator;
#if PERUDAN_HARDWARE_EXT
          EXPECT_EQ(stepped<arith::HardwareExt>(v, numerator), expected) << v << " / " << numerator;
#endif
        }
      }
}

// The conversion in integers against the coprocessor's steps in each
// extended type: the same pixel or the same fault for the doubles at and
// next to pixel boundaries on both axes (the exact quotients n, the doubles
// just below and above them, to beyond the 16-bit saturation), at every
// power of two and beside it, at the integer store's limit, and at random.
TEST_F(GraphicsTest, ViewConversionMatchesTheExtendedSteps) {
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  const auto around = [&values](double v, int steps) {
    double below = v, above = v;
    values.push_back(v);
    for (int i = 0; i < steps; ++i) {
      values.push_back(below = std::nextafter(below, -std::numeric_limits<double>::infinity()));
      values.push_back(above = std::nextafter(above, std::numeric_limits<double>::infinity()));
    }
  };
  // n * denominator / numerator rounded once: it and its neighbours lie on
  // both sides of the exact boundary. Every n up to 2^12, beyond that a
  // sample, and every n next to the saturation.
  for (const auto& [numerator, denominator] : {std::pair{639, 640}, std::pair{399, 400}})
    for (int n = -32770; n <= 32770; ++n)
      if (std::abs(n) <= 4096 || n % 13 == 0 || std::abs(n) >= 32760)
        around(static_cast<double>(n) * denominator / numerator, 1);
  for (const double sign : {1.0, -1.0}) {
    // Beyond 2^70 every double faults, as the largest does.
    for (int e = -1074; e <= 70; ++e) around(sign * std::ldexp(1.0, e), 2);
    for (const double limit : {0x1p63 * 640 / 639, 0x1p63 * 400 / 399}) around(sign * limit, 4);
  }
  std::mt19937_64 random(20);
  for (int i = 0; i < 5000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(std::uniform_real_distribution<double>(-70000, 70000)(random));
  }

  for (const double v : values)
    for (const int numerator : {639, 399}) {
      const auto result = converted(v, numerator);
      EXPECT_EQ(result, stepped<arith::SoftwareExt>(v, numerator)) << v << " / " << numerator;
#if PERUDAN_HARDWARE_EXT
      EXPECT_EQ(result, stepped<arith::HardwareExt>(v, numerator)) << v << " / " << numerator;
#endif
    }
}

TEST_F(GraphicsTest, ClearScreenAreas) {
  _setcolor(7);
  _moveto(0, 0);
  _lineto(639, 0);
  machine.set_cell(3, 3, machine::TextCell{'A'});
  machine.cursor_row = 5;
  _clearscreen(_GWINDOW);
  EXPECT_EQ(lit().size(), 640u);
  EXPECT_EQ(machine.cell(3, 3), machine::TextCell{});
  EXPECT_EQ(machine.cursor_row, 0);
  _clearscreen(_GCLEARSCREEN);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(_setcolor(7), 7);  // colour stays
}

}  // namespace
}  // namespace perudan::graphics
