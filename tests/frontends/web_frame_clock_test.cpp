#include "frontends/web/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace perudan::frontends {
namespace {

constexpr double kPeriod = FrameClock::kFramePeriodMs;

struct Shown {
  double at_ms;    // when the ball was done
  double wake_ms;  // until when the page sleeps
  friend bool operator==(const Shown&, const Shown&) = default;
};

// The frames shown for balls done at these times.
std::vector<Shown> shown(FrameClock& clock, const std::vector<double>& ball_times) {
  std::vector<Shown> frames;
  for (double now : ball_times)
    if (const FrameClock::Step step = clock.ball_done(now); step.present) frames.push_back({now, step.wake_ms});
  return frames;
}

TEST(WebFrameClock, OneBallAFrameKeepsToTheScheduleFromTheFirstBall) {
  FrameClock clock(1);
  // Woken a little late each time: the schedule does not slide.
  EXPECT_EQ(shown(clock, {100, 100 + kPeriod + 3, 100 + 2 * kPeriod + 3}),
            (std::vector<Shown>{{100, 100 + kPeriod}, {100 + kPeriod + 3, 100 + 2 * kPeriod},
                                {100 + 2 * kPeriod + 3, 100 + 3 * kPeriod}}));
}

TEST(WebFrameClock, FramesThatFellDueWhileThePageSleptAreNotShown) {
  FrameClock clock(1);
  // A background tab wakes the page a second late: the balls of the frames
  // already past run at once, and the first frame still ahead is shown.
  const double late = 100 + 1000;
  std::vector<double> times{100};
  double first_ahead = 100 + kPeriod;  // summed as the clock sums
  for (int ball = 0; ball < 60; ++ball) {
    times.push_back(late);
    first_ahead += kPeriod;
  }
  EXPECT_GT(first_ahead, late);
  EXPECT_EQ(shown(clock, times), (std::vector<Shown>{{100, 100 + kPeriod}, {late, first_ahead}}));
}

TEST(WebFrameClock, PaceCountsBallsPerFrame) {
  FrameClock clock(3);
  EXPECT_EQ(shown(clock, {0, 0, 0, 1, 1, 1}), (std::vector<Shown>{{0, kPeriod}, {1, 2 * kPeriod}}));
}

TEST(WebFrameClock, AsFastAsPossibleShowsOnceAPeriodWithoutSleeping) {
  FrameClock clock(0);
  EXPECT_EQ(shown(clock, {0, 1, 2, kPeriod + 1, kPeriod + 2}), (std::vector<Shown>{{0, 0}, {kPeriod + 1, kPeriod + 1}}));
}

TEST(WebFrameClock, AWaitForKeysStartsANewSchedule) {
  FrameClock clock(2);
  EXPECT_EQ(shown(clock, {0}), std::vector<Shown>{});
  clock.restart();
  EXPECT_EQ(shown(clock, {5000, 5000}), (std::vector<Shown>{{5000, 5000 + kPeriod}}));
}

}  // namespace
}  // namespace perudan::frontends
