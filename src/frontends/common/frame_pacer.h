// When a paced front-end shows the flight: after every ball it asks the
// pacer whether to present now and until when to take input before the
// next ball. Pure (the time is an argument), so it is tested without a
// display and serves any front-end with a clock. Inline: the front-end
// modules take nothing from the executable but the platform services.
#pragma once

#include <cassert>
#include <chrono>

namespace perudan::frontends {

using PacerClock = std::chrono::steady_clock;

// 60 frames a second, the refresh rate of most displays.
inline constexpr PacerClock::duration kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

// What to do after a ball: present the screen (if `present`), then take
// input until `wait_until`; a time not after the ball's own means take only
// what has already arrived.
struct FrameStep {
  bool present = false;
  PacerClock::time_point wait_until{};
  friend bool operator==(const FrameStep&, const FrameStep&) = default;
};

class FramePacer {
 public:
  // Balls shown per frame; 0 = as fast as possible, presenting at most
  // once a frame period. In real time (a pace above 0, not unpaced) the
  // flight keeps its own clock instead: see ball_at.
  explicit FramePacer(int balls_per_frame, bool real_time = false)
      : balls_per_frame_(balls_per_frame), real_time_(real_time) {
    assert(balls_per_frame >= 0 && "the pace is a ball count");
  }

  // One ball of the flight has been drawn at `now`.
  FrameStep ball_done(PacerClock::time_point now) {
    if (balls_per_frame_ == 0 || unpaced_) {
      if (now < next_frame_) return {false, now};
      next_frame_ = now + kFramePeriod;
      return {true, now};
    }
    if (++balls_in_frame_ < balls_per_frame_) return {false, now};
    balls_in_frame_ = 0;
    if (keep_to_clock_ && next_frame_ != PacerClock::time_point{}) {
      next_frame_ += kFramePeriod;
      // A frame whose time has passed is computed but not shown.
      return {next_frame_ > now, next_frame_};
    }
    // After a pause (a key wait, a slow machine) the next frame is one
    // period from now, not a burst to catch up.
    next_frame_ = next_frame_ + kFramePeriod < now ? now + kFramePeriod : next_frame_ + kFramePeriod;
    return {true, next_frame_};
  }

  // Whether the next ball_done (or ball_at) looks at its time: paced,
  // only the frame's last ball does (before it the time passes unread).
  bool needs_time() const {
    return balls_per_frame_ == 0 || unpaced_ || real_time_ || balls_in_frame_ + 1 >= balls_per_frame_;
  }

  // Whether ball_at paces the balls by the flight's clock.
  bool paces_in_real_time() const { return real_time_ && balls_per_frame_ > 0 && !unpaced_; }

  // In real time: the ball of the flight's time `seconds` has been drawn
  // at `now`; the next one waits until its time has passed since the
  // flight's first ball. Presents at most once a frame period. A flight
  // running late (a slow machine) goes on from now rather than catching up.
  FrameStep ball_at(PacerClock::time_point now, double seconds) {
    if (!paces_in_real_time()) return ball_done(now);
    const auto since_start = std::chrono::duration_cast<PacerClock::duration>(std::chrono::duration<double>(seconds));
    if (!flight_started_ || flight_start_ + since_start + kFramePeriod < now) flight_start_ = now - since_start;
    flight_started_ = true;
    const bool present = now >= next_frame_;
    if (present) next_frame_ = now + kFramePeriod;
    return {present, flight_start_ + since_start};
  }

  // Fast-forward: while set, the balls run as fast as possible whatever
  // the pace; once cleared, the pace resumes with a fresh frame (and in
  // real time the flight's clock from there).
  void set_unpaced(bool unpaced) {
    unpaced_ = unpaced;
    balls_in_frame_ = 0;
    flight_started_ = false;
  }
  bool unpaced() const { return unpaced_; }

  // After the flight was held (F8): the beat starts afresh, and in real
  // time the ball of the flight's time `seconds`, the one on screen, counts
  // as shown at `now`, so that the time held is no part of the flight's.
  void resume(PacerClock::time_point now, double seconds) {
    restart();
    if (!paces_in_real_time()) return;
    flight_start_ = now - std::chrono::duration_cast<PacerClock::duration>(std::chrono::duration<double>(seconds));
    flight_started_ = true;
  }

  // For a page, which the browser may wake late (by a second or more while
  // its tab is in the background): the frames keep to the clock, those
  // whose time passed while the page slept are computed without being
  // shown, and the flight is where the clock says when the tab comes back.
  // The beat then starts afresh only at restart().
  void keep_to_clock() { keep_to_clock_ = true; }
  // After a wait for keys: the next frame ends one period after its first
  // ball, and the next ball starts a flight's clock afresh.
  void restart() {
    next_frame_ = {};
    balls_in_frame_ = 0;
    flight_started_ = false;
  }

 private:
  int balls_per_frame_;
  bool unpaced_ = false;
  int balls_in_frame_ = 0;
  bool keep_to_clock_ = false;
  PacerClock::time_point next_frame_{};
  bool real_time_ = false;
  bool flight_started_ = false;
  PacerClock::time_point flight_start_{};  // when the flight's time 0 was, in real time
};

}  // namespace perudan::frontends
