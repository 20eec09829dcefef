#include "frontends/common/flight_clock.h"

#include <charconv>
#include <string>

namespace perudan::frontends {

FlightClock::FlightClock(bool listen) {
  if (listen) listening_.emplace(*this);
}

void FlightClock::readout_shown(const flight_log::Readout& values) {
  // The time as the readout prints it ("%f": digits, a point, six
  // decimals), which is what the user sees pass.
  const std::string time = flight_log::as_printed(values[0]);
  double seconds = 0;
  const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
  if (error == std::errc() && seconds >= 0) {
    seconds_ = seconds;
  } else {
    seconds_.reset();
  }
}

FrameStep pace_ball(FramePacer& pacer, const FlightClock& clock, PacerClock::time_point now) {
  if (pacer.paces_in_real_time())
    if (const std::optional<double> seconds = clock.seconds()) return pacer.ball_at(now, *seconds);
  return pacer.ball_done(now);
}

}  // namespace perudan::frontends
