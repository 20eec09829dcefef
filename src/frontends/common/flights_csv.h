// The session's flights as a table, one row per flight whose Result screen
// was shown, in the order flown, as CSV (RFC 4180, UTF-8, LF line ends):
// the header "flight,angle,speed,interval,top_t,top_y,zero_t,zero_x",
// then the flight's number (as in the trace: from 1, a single-instant
// Plot is a flight too), the launch angle (degrees), the initial speed
// (m/s), the drawing interval (s, or "high", "middle" or "slow"), the
// highest point's time (s) and height (m), and the return to height 0's
// time (s) and distance (m), each as the Result screen printed it. A
// flight ended by a fault or a break never reached its Result screen and
// has no row. No value needs quoting: each is digits, a sign, a point,
// "inf", "nan" or a mode's name.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/flight_log.h"

namespace perudan::frontends {

struct FlightRow {
  int flight;
  flight_log::Result result;
};

// The rows as the flight log reports them, kept as values.
class FlightRows : public flight_log::Listener {
 public:
  void readout_shown(const flight_log::Readout&) override {}
  void ball_drawn(const flight_log::Ball&) override {}
  void flight_ended() override {
    ++flights_;
    result_due_ = true;
  }
  // Only the first Result screen after a flight is its row; "+", "-" and
  // the Settings menu show the screen again for the same flight.
  void result_shown(const flight_log::Result& values) override {
    if (!result_due_) return;
    result_due_ = false;
    rows_.push_back({flights_, values});
  }

  std::span<const FlightRow> rows() const { return rows_; }

 private:
  std::vector<FlightRow> rows_;
  int flights_ = 0;
  bool result_due_ = false;
};

// The rows as CSV lines onto `text`, after the header when `header`.
void append_flights_csv(std::string& text, std::span<const FlightRow> rows, bool header);

// The table handed over as text, a row at a time, the header first.
class FlightsCsv : public FlightRows {
 public:
  explicit FlightsCsv(std::function<void(std::string_view text)> write) : write_(std::move(write)) {}

  void result_shown(const flight_log::Result& values) override;
  // Every row is handed over as it comes: nothing is left at the end.
  void finish() {}

 private:
  std::function<void(std::string_view)> write_;
  std::size_t handed_over_ = 0;
};

}  // namespace perudan::frontends
