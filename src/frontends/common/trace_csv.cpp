/*
 * Formats finished flights as CSV text and passes it to the writer in one piece per call.
 */
#include "frontends/common/trace_csv.h"

#include "platform/services/format_float.h"

namespace perudan::frontends {

void append_csv(std::string& text, std::span<const TraceRow> rows, bool header) {
  if (rows.empty()) return;
  if (header) text += "flight,t,x,y,vx,vy,v,drawn\n";
  char number[console::kMaxFormattedLength];
  for (const TraceRow& row : rows) {
    text += std::to_string(row.flight);
    for (const float value : row.values) (text += ',') += console::format_f(value, number);
    text += row.drawn ? ",1\n" : ",0\n";
  }
}

// Without ended rows nothing is written, so the header waits for the first row. The rows are
// formatted before they are dropped, as ended() is a view into them.
void TraceCsv::hand_over() {
  if (ended().empty()) return;
  std::string text;
  append_csv(text, ended(), !header_written_);
  header_written_ = true;
  drop_ended();
  write_(text);
}

}  // namespace perudan::frontends
