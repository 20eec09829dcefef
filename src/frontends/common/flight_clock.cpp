#include "frontends/common/flight_clock.h"

#include <charconv>
#include <string>

namespace perudan::frontends {

namespace {

// The readout's "%f": digits, a point, six decimals, read as two whole
// numbers (in any locale; WebAssembly's library has no floating-point
// from_chars); none for a time before 0.
std::optional<double> printed_seconds(const std::string& time) {
  const char* const end = time.data() + time.size();
  long long whole = 0, millionths = 0;
  if (time.empty() || time[0] < '0' || time[0] > '9') return std::nullopt;
  const auto [point, whole_error] = std::from_chars(time.data(), end, whole);
  if (whole_error != std::errc() || end - point < 7 || *point != '.') return std::nullopt;
  const auto [after, fraction_error] = std::from_chars(point + 1, point + 7, millionths);
  if (fraction_error != std::errc() || after != point + 7) return std::nullopt;
  return static_cast<double>(whole * 1000000 + millionths) / 1e6;  // one rounding
}

}  // namespace

FlightClock::FlightClock(bool listen) {
  if (listen) listening_.emplace(*this);
}

void FlightClock::readout_shown(const flight_log::Readout& values) {
  seconds_ = printed_seconds(flight_log::as_printed(values[0]));
}

FrameStep pace_ball(FramePacer& pacer, const FlightClock& clock, PacerClock::time_point now) {
  if (pacer.paces_in_real_time())
    if (const std::optional<double> seconds = clock.seconds()) return pacer.ball_at(now, *seconds);
  return pacer.ball_done(now);
}

}  // namespace perudan::frontends
