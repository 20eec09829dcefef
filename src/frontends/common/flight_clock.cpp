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
  if (number == std::string::npos || row[number] < '0' || row[number] > '9') return std::nullopt;
  // The readout's "%f": digits, a point, six decimals; read as two whole
  // numbers (any locale, and WebAssembly's library has no floating-point
  // from_chars).
  const char* const end = row.data() + row.size();
  long long whole = 0, millionths = 0;
  const auto [point, whole_error] = std::from_chars(row.data() + number, end, whole);
  if (whole_error != std::errc() || end - point < 7 || *point != '.') return std::nullopt;
  const auto [after, fraction_error] = std::from_chars(point + 1, point + 7, millionths);
  if (fraction_error != std::errc() || after != point + 7) return std::nullopt;
  return static_cast<double>(whole * 1000000 + millionths) / 1e6;  // one rounding
}

FrameStep pace_ball(FramePacer& pacer, const machine::Machine& machine, PacerClock::time_point now) {
  if (pacer.paces_in_real_time())
    if (const std::optional<double> seconds = readout_seconds(machine)) return pacer.ball_at(now, *seconds);
  return pacer.ball_done(now);
}

}  // namespace perudan::frontends
