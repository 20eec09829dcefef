// The flight's own clock for --pace=real: the time of the instant whose
// ball was just drawn, as the Plot reports it to the flight log (the live
// readout's time, printed before each ball), so that it holds whatever
// the screen shows and in whichever language.
#pragma once

#include <optional>

#include "frontends/common/frame_pacer.h"
#include "platform/services/flight_log.h"

namespace perudan::frontends {

class FlightClock : public flight_log::Listener {
 public:
  // Listens to the flight log for the life of the object when `listen`
  // (a run paced in real time); otherwise it never shows a time.
  explicit FlightClock(bool listen);

  // Seconds of flight of the last instant reported; none outside a flight,
  // or for a time before 0.
  std::optional<double> seconds() const { return seconds_; }

  void readout_shown(const flight_log::Readout& values) override;
  void ball_drawn(const flight_log::Ball&) override {}
  void flight_ended() override { seconds_.reset(); }

 private:
  std::optional<double> seconds_;
  std::optional<flight_log::ScopedListener> listening_;
};

// One ball done at `now`: in real time by the flight's clock (when it
// shows a time), else by balls per frame.
FrameStep pace_ball(FramePacer& pacer, const FlightClock& clock, PacerClock::time_point now);

}  // namespace perudan::frontends
