#include "frontends/common/flight_clock.h"

#include <charconv>
#include <string>

#include "platform/machine/text_plane.h"

namespace perudan::frontends {

namespace {

constexpr int kReadoutRow = 2;  // 0-based: row 3
constexpr char kTimeLabel[] = "\xE7\x8F\xBE\xE5\x9C\xA8\xE3\x81\xAE\xE6\x99\x82\xE9\x96\x93";  // 現在の時間

}  // namespace

std::optional<double> readout_seconds(const machine::Machine& machine) {
  const std::string row = machine::text_row_utf8(machine, kReadoutRow);
  const std::size_t label = row.find(kTimeLabel);
  if (label == std::string::npos) return std::nullopt;
  const std::size_t number = row.find_first_not_of(' ', label + sizeof kTimeLabel - 1);
  if (number == std::string::npos) return std::nullopt;
  // The readout's "%f": digits, a point, six decimals; any locale.
  double seconds = 0;
  const auto [end, error] = std::from_chars(row.data() + number, row.data() + row.size(), seconds);
  if (error != std::errc() || !(seconds >= 0)) return std::nullopt;
  return seconds;
}

FrameStep pace_ball(FramePacer& pacer, const machine::Machine& machine, PacerClock::time_point now) {
  if (pacer.paces_in_real_time())
    if (const std::optional<double> seconds = readout_seconds(machine)) return pacer.ball_at(now, *seconds);
  return pacer.ball_done(now);
}

}  // namespace perudan::frontends
