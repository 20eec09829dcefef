#include "frontends/common/paced_loop.h"

namespace perudan::frontends {

PacedFrontend::PacedFrontend(const FrontendOptions& options, std::optional<PacerClock::duration> poll_wait)
    : pacer_(options.pace, options.pace_real),
      flight_clock_(options.pace_real),
      poll_wait_(poll_wait),
      screenshot_dir_(options.screenshot_dir),
      unpaced_pace_(options.pace == 0) {}

// The flight that F9 hurried is over, and the next one starts the
// pacer's beat (and clock) afresh.
void PacedFrontend::begin_wait(machine::Machine& machine) {
  fast_forward(false);
  in_flight_ = false;
  set_paused(false);
  pacer_.restart();
  unpaced_balls_ = 0;
  present(machine);
}

void PacedFrontend::wait_for_a_key(machine::Machine& machine, bool any_key) {
  begin_wait(machine);
  waiting(true, any_key);
  while (machine.keys.empty())
    if (wait_for_input(machine, std::nullopt)) present(machine);
  waiting(false, false);
}

void PacedFrontend::wait_for_key(machine::Machine& machine) { wait_for_a_key(machine, false); }

void PacedFrontend::poll_keys(machine::Machine& machine) {
  if (!poll_wait_) return wait_for_a_key(machine, true);
  begin_wait(machine);
  const PacerClock::time_point deadline = PacerClock::now() + *poll_wait_;
  while (machine.keys.empty() && PacerClock::now() < deadline)
    if (wait_for_input(machine, deadline)) present(machine);
}

void PacedFrontend::toggle_pause() {
  if (in_flight_) set_paused(!paused_);
}

void PacedFrontend::step() {
  if (paused_) ++steps_;
}

void PacedFrontend::set_paused(bool paused) {
  steps_ = 0;
  if (paused == paused_) return;
  paused_ = paused;
  paused_changed(paused);
}

// The ball just drawn stays on screen until F8 or F7. The pacer goes on
// from here, so that the time held counts for nothing: the next ball
// comes a frame (or, in real time, its interval) after this one.
void PacedFrontend::hold(machine::Machine& machine) {
  present(machine);
  while (paused_ && steps_ == 0)
    if (wait_for_input(machine, std::nullopt)) present(machine);
  if (steps_ > 0) --steps_;
  looked_ = PacerClock::now();
  pacer_.resume(looked_, flight_clock_.seconds().value_or(0));
}

void PacedFrontend::frame_done(machine::Machine& machine) {
  in_flight_ = true;
  if (paused_) return hold(machine);
  // Paced, within a frame: the ball is counted, its time unread.
  if (!pacer_.needs_time()) {
    pacer_.ball_done(looked_);
    return;
  }
  if ((unpaced_pace_ || pacer_.unpaced()) && unpaced_balls_++ % kBallsPerLook != 0) return;
  looked_ = PacerClock::now();
  const FrameStep step = pace_ball(pacer_, flight_clock_, looked_);
  if (step.present) present(machine);
  // A wait that ends by the ball's own time is one look at the input: the
  // clock need not be read again to know it is over.
  do
    if (wait_for_input(machine, step.wait_until)) present(machine);
  while (!paused_ && !pacer_.unpaced() && step.wait_until > looked_ && seen_at() < step.wait_until);
  if (paused_) hold(machine);
}

}  // namespace perudan::frontends
