// The trace of a session as CSV (RFC 4180, UTF-8, LF line ends): the
// header "flight,t,x,y,vx,vy,v,drawn", then one row for every instant the
// Plot computed: the flight's number in the session (from 1; a
// single-instant Plot is a flight too), the six values of the live readout
// as it printed them, and 1 if the ball was drawn, 0 if not (the instant
// that ended the flight outside the area). No value needs quoting: each is
// digits, a sign, a point, "inf" or "nan".
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/flight_log.h"

namespace perudan::frontends {

// One instant as it is kept until its text is wanted.
struct TraceRow {
  flight_log::Readout values;
  int flight;
  bool drawn;
};

// The instants of the session's flights as the flight log reports them,
// kept as values: formatting them waits until the text is wanted.
class TraceRows : public flight_log::Listener {
 public:
  void readout_shown(const flight_log::Readout& values) override { rows_.push_back({values, flight_, false}); }
  void ball_drawn(const flight_log::Ball&) override {
    if (!rows_.empty()) rows_.back().drawn = true;
  }
  void flight_ended() override {
    ++flight_;
    ended_ = rows_.size();
  }

  // The run has ended, perhaps inside a flight: its rows count as ended.
  void finish() { ended_ = rows_.size(); }

  // The rows of the flights ended so far, and dropping them.
  std::span<const TraceRow> ended() const { return {rows_.data(), ended_}; }
  void drop_ended() {
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(ended_));
    ended_ = 0;
  }

 private:
  std::vector<TraceRow> rows_;
  std::size_t ended_ = 0;
  int flight_ = 1;
};

// The rows as CSV lines onto `text`, after the header when `header`;
// nothing at all for no rows.
void append_csv(std::string& text, std::span<const TraceRow> rows, bool header);

// The trace handed over as text, a flight at a time.
class TraceCsv : public TraceRows {
 public:
  // `write` gets the text in pieces of whole rows, the header first: each
  // flight's rows when it ends, and at finish() what the run left.
  explicit TraceCsv(std::function<void(std::string_view text)> write) : write_(std::move(write)) {}

  void flight_ended() override {
    TraceRows::flight_ended();
    hand_over();
  }
  void finish() {
    TraceRows::finish();
    hand_over();
  }

 private:
  void hand_over();

  std::function<void(std::string_view)> write_;
  bool header_written_ = false;
};

}  // namespace perudan::frontends
