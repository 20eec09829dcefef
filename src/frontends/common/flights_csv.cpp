/*
 * Turns the first Result screen after each flight into one CSV line and passes it to the writer
 * callback at once, the header going ahead of the first row.
 */
#include "frontends/common/flights_csv.h"

#include "platform/services/format_float.h"

namespace perudan::frontends {

namespace {

// As the settings block shows the interval: its value in the fixed mode,
// else the continuous mode's name.
void append_interval(std::string& text, const flight_log::Result& result,
                     std::span<char, console::kMaxFormattedLength> number) {
  switch (result.interval_mode) {
    case 1: text += "high"; break;
    case 2: text += "middle"; break;
    case 3: text += "slow"; break;
    default: text += console::format_f(result.interval, number);
  }
}

}  // namespace

void append_flights_csv(std::string& text, std::span<const FlightRow> rows, bool header) {
  if (header) text += "flight,angle,speed,interval,top_t,top_y,zero_t,zero_x\n";
  // Scratch space shared by all the numbers: each is appended to the text before the next call
  // reuses it.
  char number[console::kMaxFormattedLength];
  for (const FlightRow& row : rows) {
    const flight_log::Result& r = row.result;
    text += std::to_string(row.flight);
    (text += ',') += console::format_f(r.angle, number);
    (text += ',') += console::format_f(r.speed, number);
    text += ',';
    append_interval(text, r, number);
    for (const float value : {r.top_time, r.top_height, r.zero_time, r.zero_distance})
      (text += ',') += console::format_f(value, number);
    text += '\n';
  }
}

void FlightsCsv::result_shown(const flight_log::Result& values) {
  FlightRows::result_shown(values);
  // A repeated Result screen adds no row; going on would hand over empty text, or a header that
  // the first row then repeats.
  if (rows().size() == handed_over_) return;
  std::string text;
  // With 2 rows handed over and 3 held, only the third is formatted, without a header.
  append_flights_csv(text, rows().subspan(handed_over_), handed_over_ == 0);
  handed_over_ = rows().size();
  write_(text);
}

}  // namespace perudan::frontends
