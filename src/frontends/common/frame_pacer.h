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

// 60 frames a second, the old machine's display.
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
  // once a frame period. In real time (unless unpaced) the flight keeps
  // its own clock instead: see ball_at.
  explicit FramePacer(int balls_per_frame, bool real_time = false) : real_time_(real_time) {
    set_balls_per_frame(balls_per_frame);
  }

  // One ball of the flight has been drawn at `now`.
  FrameStep ball_done(PacerClock::time_point now) {
    if (balls_per_frame_ == 0) {
      if (now < next_frame_) return {false, now};
      next_frame_ = now + kFramePeriod;
      return {true, now};
    }
    if (++balls_in_frame_ < balls_per_frame_) return {false, now};
    balls_in_frame_ = 0;
    // After a pause (a key wait, a slow machine) the next frame is one
    // period from now, not a burst to catch up.
    next_frame_ = next_frame_ + kFramePeriod < now ? now + kFramePeriod : next_frame_ + kFramePeriod;
    return {true, next_frame_};
  }

  // Whether ball_at paces the balls (real time, and not unpaced).
  bool paces_in_real_time() const { return real_time_ && balls_per_frame_ > 0; }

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

  // The program waited for input: the flight is over, and the next ball
  // starts a flight's clock afresh.
  void flight_over() { flight_started_ = false; }

  // Changes the pace from the next ball on (0 = unpaced, as for a
  // fast-forward); the ball count of the frame under way and the flight's
  // clock start afresh.
  void set_balls_per_frame(int balls_per_frame) {
    assert(balls_per_frame >= 0 && "the pace is a ball count");
    balls_per_frame_ = balls_per_frame;
    balls_in_frame_ = 0;
    flight_started_ = false;
  }
  int balls_per_frame() const { return balls_per_frame_; }

 private:
  int balls_per_frame_ = 0;
  int balls_in_frame_ = 0;
  PacerClock::time_point next_frame_{};
  bool real_time_ = false;
  bool flight_started_ = false;
  PacerClock::time_point flight_start_{};  // when the flight's time 0 was, in real time
};

}  // namespace perudan::frontends
