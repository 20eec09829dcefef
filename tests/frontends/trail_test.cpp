/*
 * Flies the program's default flight on a scripted host and checks the trail of balls collected
 * while it runs: what it holds, which ball a tap finds, and that a second flight replaces the
 * first. The trail is filled only through the listener inside fly(), so each test calls that
 * before it looks at any ball.
 */
#include "frontends/common/trail.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/services/flight_log.h"
#include "simulation/stages.h"
#include "support/scripted_host.h"

namespace perudan::frontends {
namespace {

// The default flight as the program flies it, to its Result screen.
class TrailTest : public ::testing::Test {
 protected:
  // The trail is a member and outlives the machine, host and listener made here, so it can be read
  // after the run. RunEnd is taken as a normal end of the run.
  void fly(std::string_view keys) {
    machine::Machine m;
    test_support::ScriptedHost host{std::string(keys), -1};
    machine::ScopedPlatform bound{m, host};
    flight_log::ScopedListener listening{trail};
    try {
      char name[] = "perudan", user[] = "alice", password[] = "pw";
      char* argv[] = {name, user, password, nullptr};
      simulation::main(3, argv);
    } catch (const machine::RunEnd&) {
    }
  }
  Trail trail;
};

TEST_F(TrailTest, HoldsTheBallsOfTheFlightOnScreen) {
  fly("");
  ASSERT_EQ(trail.balls().size(), 47u);
  const TrailBall& first = trail.balls().front();
  EXPECT_EQ(probe_line(first), "t 0.000000 s, x 0.000000 m, y 0.000000 m, vx 25.000010 m/s, vy 43.301266 m/s, v "
                               "50.000000 m/s (flight 1, trace row 1)");
  // Launched at pixel (20, 290): its disc's box, a pixel up and left.
  EXPECT_EQ(first.ball.x0, 17);
  // The centre row is 289 and the disc reaches two pixels each way, so y1 is the last row inside
  // the box.
  EXPECT_EQ(first.ball.y1, 291);
  EXPECT_EQ(trail.balls().back().trace_row, 47);
}

TEST_F(TrailTest, ATapFindsTheNearestBallWithinThreePixelsOfItsCentre) {
  fly("");
  // The box includes its last pixel, hence the + 1: one from 17 to 21 has its centre at 19.5.
  const auto centre = [&](int i) {
    const flight_log::Ball& b = trail.balls()[i].ball;
    return std::pair((b.x0 + b.x1 + 1) / 2.0, (b.y0 + b.y1 + 1) / 2.0);
  };
  const auto [x0, y0] = centre(0);
  EXPECT_EQ(trail.nearest(x0, y0), 0);
  EXPECT_EQ(trail.nearest(x0 + 3, y0), 0);
  EXPECT_EQ(trail.nearest(x0 + 2.2, y0 + 2.2), -1);  // 3.1 pixels away
  EXPECT_EQ(trail.nearest(x0, y0 - 100), -1);
  // The highest ball, and the last one.
  int top = 0;
  // Screen rows count downwards, so the highest ball has the smallest y0.
  for (int i = 0; i < 47; ++i)
    if (trail.balls()[i].ball.y0 < trail.balls()[top].ball.y0) top = i;
  const auto [xt, yt] = centre(top);
  EXPECT_EQ(trail.nearest(xt + 1, yt - 1), top);
  const auto [xl, yl] = centre(46);
  EXPECT_EQ(trail.nearest(xl, yl), 46);
}

TEST_F(TrailTest, ANewFlightStartsAFreshTrail) {
  fly("\r");
  // Return on the Result screen led to a second flight; 47 balls and not 94 show that the first
  // flight's are gone.
  ASSERT_EQ(trail.balls().size(), 47u);
  EXPECT_EQ(trail.balls().front().flight, 2);
  EXPECT_EQ(trail.balls().front().trace_row, 49);  // after the first flight's 48 instants
}

}  // namespace
}  // namespace perudan::frontends
