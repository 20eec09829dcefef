#include "frontends/common/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace perudan::frontends {
namespace {

using namespace std::chrono_literals;
const PacerClock::time_point kStart = PacerClock::time_point{} + 1h;

// Balls drawn at the given offsets from kStart, the steps the pacer gives.
std::vector<FrameStep> steps(FramePacer& pacer, const std::vector<PacerClock::duration>& times) {
  std::vector<FrameStep> out;
  for (const PacerClock::duration t : times) out.push_back(pacer.ball_done(kStart + t));
  return out;
}

TEST(FramePacer, OneBallAFrameKeepsTheBeat) {
  FramePacer pacer(1);
  // Each ball waits for the end of its frame; a ball that comes on time
  // (at the previous deadline) is shown and waits one more period.
  EXPECT_EQ(steps(pacer, {0ms, kFramePeriod, 2 * kFramePeriod + 1ms}),
            (std::vector<FrameStep>{{true, kStart + kFramePeriod},
                                    {true, kStart + 2 * kFramePeriod},
                                    {true, kStart + 3 * kFramePeriod}}));
}

TEST(FramePacer, SeveralBallsAFramePresentTheLastOfThem) {
  FramePacer pacer(3);
  EXPECT_EQ(steps(pacer, {0ms, 1ms, 2ms, 3ms, 4ms, 5ms}),
            (std::vector<FrameStep>{{false, kStart},
                                    {false, kStart + 1ms},
                                    {true, kStart + 2ms + kFramePeriod},
                                    {false, kStart + 3ms},
                                    {false, kStart + 4ms},
                                    {true, kStart + 2ms + 2 * kFramePeriod}}));
}

TEST(FramePacer, ALateFrameStartsTheBeatAfresh) {
  FramePacer pacer(1);
  pacer.ball_done(kStart);
  // A key wait of a second: no burst of frames to catch up.
  EXPECT_EQ(pacer.ball_done(kStart + 1s), (FrameStep{true, kStart + 1s + kFramePeriod}));
  EXPECT_EQ(pacer.ball_done(kStart + 1s + kFramePeriod), (FrameStep{true, kStart + 1s + 2 * kFramePeriod}));
}

TEST(FramePacer, UnpacedPresentsAtMostOnceAPeriodAndNeverWaits) {
  FramePacer pacer(0);
  EXPECT_EQ(steps(pacer, {0ms, 1ms, kFramePeriod - 1ns, kFramePeriod, kFramePeriod + 1ms}),
            (std::vector<FrameStep>{{true, kStart},
                                    {false, kStart + 1ms},
                                    {false, kStart + kFramePeriod - 1ns},
                                    {true, kStart + kFramePeriod},
                                    {false, kStart + kFramePeriod + 1ms}}));
}

TEST(FramePacer, FastForwardRunsUnpacedUntilCleared) {
  FramePacer pacer(2);
  EXPECT_EQ(pacer.ball_done(kStart), (FrameStep{false, kStart}));
  pacer.set_unpaced(true);
  EXPECT_TRUE(pacer.unpaced());
  EXPECT_EQ(pacer.ball_done(kStart + 1ms), (FrameStep{true, kStart + 1ms}));
  EXPECT_EQ(pacer.ball_done(kStart + 2ms), (FrameStep{false, kStart + 2ms}));
  pacer.set_unpaced(false);  // a fresh frame of two balls
  EXPECT_FALSE(pacer.unpaced());
  EXPECT_EQ(pacer.ball_done(kStart + 3ms), (FrameStep{false, kStart + 3ms}));
  EXPECT_EQ(pacer.ball_done(kStart + 4ms), (FrameStep{true, kStart + 1ms + 2 * kFramePeriod}));
}

TEST(FramePacer, KeptToTheClockFramesPastAreComputedAndNotShown) {
  FramePacer pacer(1);
  pacer.keep_to_clock();
  EXPECT_EQ(pacer.ball_done(kStart), (FrameStep{true, kStart + kFramePeriod}));
  // Woken a second late (a background tab): the balls of the frames whose
  // time has passed run at once, and the first frame still ahead is shown.
  const PacerClock::time_point late = kStart + 1s;
  for (int frame = 2; kStart + frame * kFramePeriod <= late; ++frame)
    EXPECT_EQ(pacer.ball_done(late), (FrameStep{false, kStart + frame * kFramePeriod})) << frame;
  EXPECT_EQ(pacer.ball_done(late), (FrameStep{true, kStart + 61 * kFramePeriod}));
  // A wait for keys: a fresh beat from the next ball.
  pacer.restart();
  EXPECT_EQ(pacer.ball_done(kStart + 5s), (FrameStep{true, kStart + 5s + kFramePeriod}));
}

TEST(FramePacer, RealTimeShowsEachBallWhenItsTimeHasPassed) {
  FramePacer pacer(1, /*real_time=*/true);
  ASSERT_TRUE(pacer.paces_in_real_time());
  // Balls 0.003 s apart, drawn as soon as the last wait ends: each waits
  // for its own time, and the screen is shown at most once a period.
  EXPECT_EQ(pacer.ball_at(kStart, 0.0), (FrameStep{true, kStart}));
  EXPECT_EQ(pacer.ball_at(kStart + 1ms, 0.003), (FrameStep{false, kStart + 3ms}));
  EXPECT_EQ(pacer.ball_at(kStart + 3ms, 0.006), (FrameStep{false, kStart + 6ms}));
  EXPECT_EQ(pacer.ball_at(kStart + 17ms, 0.018), (FrameStep{true, kStart + 18ms}));
  // Running more than a period late, the flight goes on from now.
  EXPECT_EQ(pacer.ball_at(kStart + 500ms, 0.021), (FrameStep{true, kStart + 500ms}));
  EXPECT_EQ(pacer.ball_at(kStart + 501ms, 0.024), (FrameStep{false, kStart + 503ms}));
  // The next flight (or a single instant at 50 s) starts its clock afresh.
  pacer.restart();
  EXPECT_EQ(pacer.ball_at(kStart + 2s, 50.0), (FrameStep{true, kStart + 2s}));
  EXPECT_EQ(pacer.ball_at(kStart + 2s + 1ms, 50.2), (FrameStep{false, kStart + 2s + 200ms}));
}

TEST(FramePacer, FastForwardOverridesRealTimeAndRealTimeResumesFromNow) {
  FramePacer pacer(1, /*real_time=*/true);
  pacer.ball_at(kStart, 0.0);
  pacer.set_unpaced(true);
  EXPECT_FALSE(pacer.paces_in_real_time());
  EXPECT_EQ(pacer.ball_at(kStart + 1ms, 0.2), (FrameStep{false, kStart + 1ms}));  // unpaced
  pacer.set_unpaced(false);
  EXPECT_EQ(pacer.ball_at(kStart + 2ms, 5.0), (FrameStep{false, kStart + 2ms}));  // shown a period after the last
  EXPECT_EQ(pacer.ball_at(kStart + 3ms, 5.2), (FrameStep{false, kStart + 202ms}));
}

// Held for 10 s after the ball of 0.2 s: the ball of 0.4 s comes 0.2 s
// after the flight goes on, as if the flight had never stopped.
TEST(FramePacer, RealTimeGoesOnAfterAHoldFromTheBallOnScreen) {
  FramePacer pacer(1, /*real_time=*/true);
  pacer.ball_at(kStart, 0.0);
  EXPECT_EQ(pacer.ball_at(kStart + 1ms, 0.2), (FrameStep{false, kStart + 200ms}));
  pacer.resume(kStart + 10s, 0.2);
  EXPECT_EQ(pacer.ball_at(kStart + 10s + 1ms, 0.4), (FrameStep{true, kStart + 10s + 200ms}));
  EXPECT_EQ(pacer.ball_at(kStart + 10s + 201ms, 0.6), (FrameStep{true, kStart + 10s + 400ms}));
  // Balls a frame: the next frame is a period after its first ball.
  FramePacer paced(2);
  paced.ball_done(kStart);
  paced.resume(kStart + 10s, 0.0);
  EXPECT_EQ(steps(paced, {10s + 1ms, 10s + 2ms}),
            (std::vector<FrameStep>{{false, kStart + 10s + 1ms}, {true, kStart + 10s + 2ms + kFramePeriod}}));
}

}  // namespace
}  // namespace perudan::frontends
