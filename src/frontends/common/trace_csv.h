// The trace of a session as CSV (RFC 4180, UTF-8, LF line ends): the
// header "flight,t,x,y,vx,vy,v,drawn", then one row for every instant the
// Plot computed: the flight's number in the session (from 1; a
// single-instant Plot is a flight too), the six values of the live readout
// as it printed them, and 1 if the ball was drawn, 0 if not (the instant
// that ended the flight outside the area). No value needs quoting: each is
// digits, a sign, a point, "inf" or "nan".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/flight_log.h"

namespace perudan::frontends {

class TraceCsv : public flight_log::Listener {
 public:
  // `write` gets the text in pieces of whole rows, the header first: each
  // flight's rows when it ends, and at finish() what the run left.
  explicit TraceCsv(std::function<void(std::string_view text)> write) : write_(std::move(write)) {}

  void readout_shown(const flight_log::Readout& values) override;
  void ball_drawn() override;
  void flight_ended() override;

  // The run has ended, perhaps inside a flight: its rows so far, the last
  // instant's included (not drawn unless its ball was), go out now.
  void finish();

 private:
  void end_row();
  void hand_over();

  std::function<void(std::string_view)> write_;
  std::string text_;  // rows not yet handed over
  bool header_written_ = false;
  int flight_ = 1;
  std::optional<flight_log::Readout> shown_;  // the instant whose row is not complete
  bool drawn_ = false;
};

}  // namespace perudan::frontends
