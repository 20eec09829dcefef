#include "simulation/trajectory.h"

#include "platform/services/extended.h"
#include "platform/services/math_library.h"

namespace perudan::simulation {

using arith::Ext;
using arith::store;

// Every formula is evaluated in extended precision, products and quotients
// left to right as written, and rounded to a float only where it is stored.
// 3.141592 is the program's own value of pi, not a typo for the full one.
void set_up_flight(State& s) {
  store(s.jiyuu_kakudo_kodo, Ext(s.jiyuu_kakudo) / 180 * 3.141592);
  store(s.jiyuu_kakudo_sin, arith::sin(s.jiyuu_kakudo_kodo));
  store(s.jiyuu_kakudo_cos, arith::cos(s.jiyuu_kakudo_kodo));
  store(s.jiyuu_x, 0);
  store(s.jiyuu_y, 0);
  store(s.jiyuu_speed_x, Ext(s.jiyuu_speed_0) * s.jiyuu_kakudo_cos);
  store(s.jiyuu_tmp_12, Ext(s.jiyuu_speed_0) * s.jiyuu_kakudo_sin);
  // The characteristic values call sin and cos again and use the doubles
  // directly, so they differ in the last digits from the stored-float route.
  store(s.jiyuu_max_time, Ext(s.jiyuu_speed_0) * arith::sin(s.jiyuu_kakudo_kodo) / s.g);
  store(s.jiyuu_max_height_y, Ext(s.jiyuu_speed_0) * arith::sin(s.jiyuu_kakudo_kodo) * s.jiyuu_max_time -
                                  Ext(s.g) * s.jiyuu_max_time * s.jiyuu_max_time / 2);
  store(s.jiyuu_max_height_x, Ext(s.jiyuu_speed_0) * arith::cos(s.jiyuu_kakudo_kodo) * s.jiyuu_max_time);
  store(s.jiyuu_max_speed, arith::sqrt((Ext(s.jiyuu_speed_x) * s.jiyuu_speed_x).to_double()));
  store(s.jiyuu_height0_time, Ext(2) * s.jiyuu_speed_0 * arith::sin(s.jiyuu_kakudo_kodo) / s.g);
  store(s.jiyuu_height0_x, Ext(s.jiyuu_height0_time) * s.jiyuu_speed_x);
  store(s.jiyuu_height0_speed_y,
        Ext(s.jiyuu_speed_0) * arith::sin(s.jiyuu_kakudo_kodo) - Ext(s.g) * s.jiyuu_height0_time);
  store(s.jiyuu_height0_speed,
        arith::sqrt((Ext(s.jiyuu_speed_x) * s.jiyuu_speed_x + Ext(s.jiyuu_height0_speed_y) * s.jiyuu_height0_speed_y)
                        .to_double()));
}

void compute_instant(State& s) {
  store(s.jiyuu_x, Ext(s.jiyuu_speed_x) * s.jiyuu_time);
  store(s.jiyuu_y, Ext(s.jiyuu_tmp_12) * s.jiyuu_time - Ext(s.jiyuu_time) * s.jiyuu_time * s.g / 2);
  store(s.jiyuu_speed_y, Ext(s.jiyuu_tmp_12) - Ext(s.g) * s.jiyuu_time);
  store(s.jiyuu_x_display, s.jiyuu_x);
  store(s.jiyuu_y_display, s.jiyuu_y);
  // Screen rows grow downwards.
  store(s.jiyuu_y, -Ext(s.jiyuu_y));
  store(s.jiyuu_speed_gou, Ext(s.jiyuu_speed_x) * s.jiyuu_speed_x + Ext(s.jiyuu_speed_y) * s.jiyuu_speed_y);
  store(s.jiyuu_speed_gou, arith::sqrt(s.jiyuu_speed_gou));
}

}  // namespace perudan::simulation
