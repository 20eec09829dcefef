/*
 * Counts balls into frames and tells the caller after each ball whether to show the screen and
 * sleep.
 */
#include "frontends/web/frame_clock.h"

namespace perudan::frontends {

FrameClock::Step FrameClock::ball_done(double now_ms) {
  if (!started_) {
    started_ = true;
    balls_in_frame_ = 0;
    deadline_ms_ = now_ms;
  }
  if (pace_ <= 0) {
    if (now_ms < deadline_ms_) return {};
    // Counted from now_ms, so a late frame is not made up for.
    deadline_ms_ = now_ms + kFramePeriodMs;
    return {true, now_ms};
  }
  if (++balls_in_frame_ < pace_) return {};
  balls_in_frame_ = 0;
  deadline_ms_ += kFramePeriodMs;
  if (deadline_ms_ <= now_ms) return {};
  return {true, deadline_ms_};
}

}  // namespace perudan::frontends
