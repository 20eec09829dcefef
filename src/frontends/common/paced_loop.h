// The loop every front-end that shows the program runs at its waits: the
// host's three calls in terms of what differs between them, how they
// present and how they wait for input. It also owns the host keys they
// share: F8 and F7, the flight held and stepped; F9, the flight unpaced;
// F12, the screenshot.
//
//   wait for a key:  present; wait (no deadline) until a key is queued
//   kbhit:           present; wait until a key or the poll's deadline
//   after each ball: pace; present when a frame is due; wait until the
//                    pacer's time (at least a look at what has arrived);
//                    while held, present and wait (no deadline) until
//                    resumed or stepped
//
// The clock and the input are looked at where the pacer needs the time: a
// paced flight's frame ends, and as fast as possible every kBallsPerLook
// balls: a small part of a frame (about 0.1 ms of them in a browser, where
// each look is several calls into JavaScript).
#pragma once

#include <optional>
#include <string>

#include "frontends/common/flight_clock.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/frontend.h"
#include "frontends/common/screenshot_key.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

class PacedFrontend : public Frontend {
 public:
  void wait_for_key(machine::Machine& machine) final;
  void poll_keys(machine::Machine& machine) final;
  void frame_done(machine::Machine& machine) final;

 protected:
  // `poll_wait`: the longest a kbhit waits; none: it waits for a key, as
  // a page does, where nothing but a key can change what the program sees.
  PacedFrontend(const FrontendOptions& options, std::optional<PacerClock::duration> poll_wait);

  // Shows what changed of the machine.
  virtual void present(machine::Machine& machine) = 0;
  // Takes what input has arrived, waiting for some until `deadline` if
  // none has (without one: as long as it takes); keys go to the machine's
  // queue, host keys to fast_forward and screenshot. A front-end may come
  // back early. True when the screen needs presenting again (a resize, an
  // exposed window, the cursor's blink).
  virtual bool wait_for_input(machine::Machine& machine, std::optional<PacerClock::time_point> deadline) = 0;
  // When what is drawn now is seen: at once by default; on a page at the
  // display's next frame, so that a ball due before then is drawn with the
  // balls before it, and the wait is for the frame, not for each ball.
  virtual PacerClock::time_point seen_at() const { return PacerClock::now(); }
  // Around each wait for a key, or kbhit's wait where it waits for one
  // (`any_key`: the program asks kbhit only where any key will do); the
  // page says so.
  virtual void waiting(bool /*now*/, bool /*any_key*/) {}
  // The flight has been held (true) or goes on again (false).
  virtual void paused_changed(bool /*paused*/) {}

  // F9: the flight runs unpaced while on.
  void fast_forward(bool on) {
    if (on != pacer_.unpaced()) pacer_.set_unpaced(on);
  }
  bool fast_forwarding() const { return pacer_.unpaced(); }
  // Between a ball of a flight and the program's next wait: a frame
  // presented then may be left out (the next one shows its changes too),
  // while the frame at a wait, or of a flight held by F8, is what the
  // user is to see.
  bool in_flight() const { return in_flight_ && !paused_; }
  // F8: a flight held after the ball on screen, or going on; F7 while held:
  // one more ball (and its readout), then held again. Both do nothing
  // outside a flight. Keys typed while held stay queued for the program.
  void toggle_pause();
  void step();
  bool paused() const { return paused_; }
  // F12: the screen as shown into a new file; the line that tells where.
  // Inline, so that a front-end without it (the page's) links no PNG.
  std::string screenshot(const machine::Machine& machine) const { return save_screenshot(machine, screenshot_dir_); }
  // For a page, which the browser may wake late: FramePacer::keep_to_clock.
  void keep_frames_to_clock() { pacer_.keep_to_clock(); }

 private:
  static constexpr int kBallsPerLook = 64;

  void begin_wait(machine::Machine& machine);
  void wait_for_a_key(machine::Machine& machine, bool any_key);
  void hold(machine::Machine& machine);
  void set_paused(bool paused);

  FramePacer pacer_;
  FlightClock flight_clock_;  // the flight's own time, for --pace=real
  std::optional<PacerClock::duration> poll_wait_;
  std::string screenshot_dir_;
  bool unpaced_pace_;              // --pace=0
  PacerClock::time_point looked_{};  // when the clock was last read
  int unpaced_balls_ = 0;          // balls run as fast as possible since the last wait
  bool in_flight_ = false;         // a ball drawn since the last wait for keys
  bool paused_ = false;
  int steps_ = 0;                  // F7s not yet taken by a held flight
};

}  // namespace perudan::frontends
