// The drawing interval's keys, as the Result screen reads them.
#include "simulation/interval_keys.h"

#include "platform/services/extended.h"

namespace perudan::simulation {

using arith::Ext;
using arith::store;

// "+" lengthens the interval (s per ball): Slow, Middle, High, then the
// fixed interval in steps of 0.01 s, each step rounded to float.
void interval_up(State& s) {
  if (s.jiyuu_tmp_13 == 3) {
    s.jiyuu_tmp_13 = 2;
    store(s.jiyuu_zouka, Ext(0.005));
  } else if (s.jiyuu_tmp_13 == 2) {
    s.jiyuu_tmp_13 = 1;
    store(s.jiyuu_zouka, Ext(0.008));
  } else if (s.jiyuu_tmp_13 == 1) {
    s.jiyuu_tmp_13 = 0;
    store(s.jiyuu_zouka, Ext(0.01));
  } else {
    store(s.jiyuu_zouka, Ext(s.jiyuu_zouka) + 0.01);
  }
}

// "-" shortens it the same way back; below 0.018 s the fixed interval
// gives way to High, and Slow is the end.
void interval_down(State& s) {
  if (s.jiyuu_tmp_13 == 0) {
    if (Ext(s.jiyuu_zouka) < 0.018) {
      s.jiyuu_tmp_13 = 1;
      store(s.jiyuu_zouka, Ext(0.008));
    } else {
      store(s.jiyuu_zouka, Ext(s.jiyuu_zouka) - 0.01);
    }
  } else if (s.jiyuu_tmp_13 == 1) {
    s.jiyuu_tmp_13 = 2;
    store(s.jiyuu_zouka, Ext(0.005));
  } else if (s.jiyuu_tmp_13 == 2) {
    s.jiyuu_tmp_13 = 3;
    store(s.jiyuu_zouka, Ext(0.003));
  }
}

void clamp_interval(State& s) {
  if (Ext(s.jiyuu_zouka) > 5.0) store(s.jiyuu_zouka, Ext(5.0));
}

}  // namespace perudan::simulation
