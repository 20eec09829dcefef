// The trace of a session as CSV (RFC 4180, UTF-8, LF line ends): the
// header "flight,t,x,y,vx,vy,v,drawn", then one row for every instant the
// Plot computed: the flight's number in the session (from 1; a
// single-instant Plot is a flight too), the six values of the live readout
// as it printed them, and 1 if the ball was drawn, 0 if not (the instant
// that ended the flight outside the area). No value needs quoting: each is
// digits, a sign, a point, "inf" or "nan".
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/flight_log.h"

namespace perudan::frontends {

// One instant as it is kept until its text is wanted.
struct TraceRow {
  flight_log::Readout values;
  int flight;
  bool drawn;
};

// Kept in blocks, so that rows come and go at either end without moving
// the others or a copy of them all.
using TraceRowList = std::deque<TraceRow>;
// Some of its rows, in order (std::ranges::subrange of deque iterators
// does not compile with clang 14 and libstdc++ 12, one of the builds).
struct TraceRowSpan {
  TraceRowList::const_iterator first{}, last{};
  TraceRowList::const_iterator begin() const { return first; }
  TraceRowList::const_iterator end() const { return last; }
  bool empty() const { return first == last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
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
  TraceRowSpan ended() const { return {rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(ended_)}; }
  void drop_ended() {
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(ended_));
    ended_ = 0;
  }

 protected:
  std::size_t kept_rows() const { return rows_.size(); }
  bool in_flight() const { return ended_ < rows_.size(); }
  // The oldest ended flight's rows, gone; false when none has ended.
  bool drop_oldest_flight();
  // The rows of the flight in progress, gone.
  void drop_in_flight() { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(ended_), rows_.end()); }

 private:
  TraceRowList rows_;
  std::size_t ended_ = 0;
  int flight_ = 1;
};

// The newest flights within `max_rows` instants, for a session that keeps
// its whole trace (the page's download): before one more would be kept,
// the oldest flight is dropped whole, or, when the flight in progress is
// all there is, that flight (the rest of it unkept). Each dropped flight
// is counted; the kept ones keep their numbers.
class KeptTrace : public TraceRows {
 public:
  explicit KeptTrace(std::size_t max_rows) : max_rows_(max_rows) {}

  void readout_shown(const flight_log::Readout& values) override;
  void flight_ended() override {
    TraceRows::flight_ended();
    end_flight();
  }
  void finish() {
    if (in_flight() || dropping_) end_flight();
    TraceRows::finish();
  }

  int kept_flights() const { return kept_flights_; }
  int dropped_flights() const { return dropped_flights_; }

 private:
  void end_flight() {
    if (dropping_) ++dropped_flights_;
    else ++kept_flights_;
    dropping_ = false;
  }

  std::size_t max_rows_;
  bool dropping_ = false;  // the flight in progress outgrew the bound: nothing is kept
  int kept_flights_ = 0;
  int dropped_flights_ = 0;
};

// The rows as CSV lines onto `text`, after the header when `header`;
// nothing at all for no rows.
void append_csv(std::string& text, TraceRowSpan rows, bool header);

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
