/*
 * Holds trace rows by flight, drops whole flights to stay within a row limit, and turns ended
 * flights into CSV text.
 */
#include "frontends/common/trace_csv.h"

#include <algorithm>

#include "platform/services/format_float.h"

namespace perudan::frontends {

bool TraceRows::drop_oldest_flight() {
  if (ended_ == 0) return false;
  const auto first = rows_.begin(), end = rows_.begin() + static_cast<std::ptrdiff_t>(ended_);
  const int flight = first->flight;
  const auto after = std::find_if(first, end, [flight](const TraceRow& row) { return row.flight != flight; });
  // Counted before the erase, which invalidates both iterators. With ended rows of flights 1, 1,
  // 2, 2, 2, ended_ goes from 5 to 3.
  ended_ -= static_cast<std::size_t>(after - first);
  rows_.erase(first, after);
  return true;
}

void KeptTrace::readout_shown(const flight_log::Readout& values) {
  if (dropping_) return;
  while (kept_rows() >= max_rows_) {
    if (drop_oldest_flight()) {
      --kept_flights_;
      ++dropped_flights_;
    } else {
      // No ended flight is left to drop, so the current one alone fills the limit; its later rows
      // are then ignored while dropping_ holds.
      drop_in_flight();
      dropping_ = true;
      return;
    }
  }
  TraceRows::readout_shown(values);
}

void append_csv(std::string& text, TraceRowSpan rows, bool header) {
  if (rows.empty()) return;
  if (header) text += "flight,t,x,y,vx,vy,v,drawn\n";
  char number[console::kMaxFormattedLength];
  for (const TraceRow& row : rows) {
    text += std::to_string(row.flight);
    for (const float value : row.values) (text += ',') += console::format_f(value, number);
    text += row.drawn ? ",1\n" : ",0\n";
  }
}

void TraceCsv::hand_over() {
  if (ended().empty()) return;
  std::string text;
  append_csv(text, ended(), !header_written_);
  header_written_ = true;
  // The text is already a copy, so the rows can go before it is written.
  drop_ended();
  write_(text);
}

}  // namespace perudan::frontends
