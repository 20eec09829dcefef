// The flight's pacing in the browser: as in the window, `pace` balls a
// frame at 60 frames a second, and with pace 0 as fast as possible, shown
// 60 times a second. A browser may wake a page late (by a second or more
// while its tab is in the background), so frames keep to a schedule on the
// clock rather than to the wake-ups: a frame whose time has passed when
// its balls are done is not shown, and the flight is where the clock says
// when the tab comes back. A wait for keys starts a new schedule.
// Arithmetic on milliseconds only, so it is tested without a browser.
#pragma once

namespace perudan::frontends {

class FrameClock {
 public:
  static constexpr double kFramePeriodMs = 1000.0 / 60;

  explicit FrameClock(int pace) : pace_(pace) {}

  struct Step {
    bool present = false;  // show the screen, then sleep until wake_ms
    double wake_ms = 0;
  };
  // What to do after a ball drawn at now_ms.
  Step ball_done(double now_ms);

  // The program waited for keys: the schedule starts again at the next ball.
  void restart() { started_ = false; }

 private:
  int pace_;
  bool started_ = false;
  int balls_in_frame_ = 0;
  double deadline_ms_ = 0;  // end of the current frame
};

}  // namespace perudan::frontends
