#include "frontends/common/trace_csv.h"

namespace perudan::frontends {

void TraceCsv::readout_shown(const flight_log::Readout& values) {
  end_row();
  shown_ = values;
  drawn_ = false;
}

void TraceCsv::ball_drawn() { drawn_ = true; }

void TraceCsv::flight_ended() {
  end_row();
  hand_over();
  ++flight_;
}

void TraceCsv::finish() {
  end_row();
  hand_over();
}

void TraceCsv::end_row() {
  if (!shown_) return;
  if (!header_written_) {
    text_ += "flight,t,x,y,vx,vy,v,drawn\n";
    header_written_ = true;
  }
  text_ += std::to_string(flight_);
  for (const std::string& value : *shown_) (text_ += ',') += value;
  text_ += drawn_ ? ",1\n" : ",0\n";
  shown_.reset();
}

void TraceCsv::hand_over() {
  if (text_.empty()) return;
  write_(text_);
  text_.clear();
}

}  // namespace perudan::frontends
