// The Plot: the coordinate frame, then the flight run, one ball per instant,
// with the live readout. One pixel per metre; the launch point is pixel
// (20, jiyuu_kaku_y).
#include "platform/services/console.h"
#include "platform/services/extended.h"
#include "platform/services/flight_log.h"
#include "platform/services/graphics.h"
#include "simulation/stages.h"
#include "simulation/texts.h"
#include "simulation/trajectory.h"

namespace perudan::simulation {

namespace {

using arith::Ext;
using arith::store;
using graphics::_clearscreen;
using graphics::_ellipse;
using graphics::_GCLEARSCREEN;
using graphics::_getviewcoord_w;
using graphics::_GFILLINTERIOR;
using graphics::_lineto;
using graphics::_moveto;
using graphics::_setcolor;
using graphics::_setvideomode;
using graphics::xycoord;

// Pixel rows and columns are the program's 16-bit integers.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// Drawn in the current colour, which is 7 whenever a Plot begins.
void draw_frame(State& s) {
  if (s.jiyuu_tmp_3 == 1) s.jiyuu_kaku_y = 30;
  if (s.jiyuu_tmp_3 == 2) s.jiyuu_kaku_y = 160;
  if (s.jiyuu_tmp_3 == 3) s.jiyuu_kaku_y = 290;
  s.jiyuu_tmp_9 = s.jiyuu_tmp_3;
  _setvideomode(81);
  _clearscreen(_GCLEARSCREEN);
  _moveto(0, s.jiyuu_kaku_y);
  _lineto(640, s.jiyuu_kaku_y);
  _moveto(20, 0);
  _lineto(20, 310);
  // Ticks every 40 m of height, from 360 m above the axis; those above the
  // plane are clipped.
  for (s.jiyuu_tmp_1 = -9;; s.jiyuu_tmp_1++) {
    s.jiyuu_tmp_2 = i16(40 * s.jiyuu_tmp_1);
    if (s.jiyuu_kaku_y + s.jiyuu_tmp_2 > 310) break;
    _moveto(17, i16(s.jiyuu_kaku_y + s.jiyuu_tmp_2));
    _lineto(23, i16(s.jiyuu_kaku_y + s.jiyuu_tmp_2));
    if (s.jiyuu_tmp_1 > 10) break;
  }
  for (s.jiyuu_tmp_4 = 0;; s.jiyuu_tmp_4++) {
    s.jiyuu_tmp_5 = i16(40 * s.jiyuu_tmp_4 + 20);
    if (s.jiyuu_tmp_5 > 640) break;
    _moveto(s.jiyuu_tmp_5, i16(s.jiyuu_kaku_y - 2));
    _lineto(s.jiyuu_tmp_5, i16(s.jiyuu_kaku_y + 2));
  }
}

void print_live_readout(const State& s) {
  const Texts& t = texts();
  print_at(t[TextId::kLiveTime], s.jiyuu_time_display);
  print_at(t[TextId::kLivePositionX], s.jiyuu_x_display);
  print_at(t[TextId::kLivePositionY], s.jiyuu_y_display);
  print_at(t[TextId::kLiveSpeedX], s.jiyuu_speed_x);
  print_at(t[TextId::kLiveSpeedY], s.jiyuu_speed_y);
  print_at(t[TextId::kLiveSpeed], s.jiyuu_speed_gou);
  flight_log::readout_shown(s.jiyuu_time_display, s.jiyuu_x_display, s.jiyuu_y_display, s.jiyuu_speed_x,
                            s.jiyuu_speed_y, s.jiyuu_speed_gou);
}

// The ball: a filled disc in the box of +-2 m around the position, both
// corners through the view conversion (which truncates, so the disc sits
// about a pixel up and left of the position).
void draw_ball(const State& s) {
  _setcolor(2);
  const xycoord top_left = _getviewcoord_w((Ext(s.jiyuu_x) - 2).to_double(), (Ext(s.jiyuu_y) - 2).to_double());
  const xycoord bottom_right = _getviewcoord_w((Ext(s.jiyuu_x) + 2).to_double(), (Ext(s.jiyuu_y) + 2).to_double());
  flight_log::ball_drawn({top_left.xcoord, top_left.ycoord, bottom_right.xcoord, bottom_right.ycoord});
  _ellipse(_GFILLINTERIOR, top_left.xcoord, top_left.ycoord, bottom_right.xcoord, bottom_right.ycoord);
}

void fly(State& s) {
  // The single-instant Plot enters with jiyuu_time == jiyuu_time_max and
  // relies on the time step to pass the limit. From about 2^22 s (0.2 s
  // steps) the float no longer changes when the step is added, so the
  // limit test alone would repeat that instant for ever; such a run ends
  // after its one instant instead. A normal run starts at 0 below its
  // 100 s limit, where every interval (at least 0.003 s) advances the time,
  // so no other run is affected.
  const bool single_instant = Ext(s.jiyuu_time) == s.jiyuu_time_max;
  for (;;) {
    compute_instant(s);
    store(s.jiyuu_time_display, s.jiyuu_time);
    print_live_readout(s);
    store(s.jiyuu_x, Ext(s.jiyuu_x) + 20);
    store(s.jiyuu_y, Ext(s.jiyuu_y) + s.jiyuu_kaku_y);
    if (Ext(s.jiyuu_x) > 640) return;
    if (Ext(s.jiyuu_y) > 310) return;
    draw_ball(s);
    const float previous_time = s.jiyuu_time;
    store(s.jiyuu_time, Ext(s.jiyuu_time) + s.jiyuu_zouka);
    if (Ext(s.jiyuu_time) > s.jiyuu_time_max) return;
    if (single_instant && Ext(s.jiyuu_time) == previous_time) return;
  }
}

}  // namespace

Stage plot(State& s) {
  draw_frame(s);
  set_up_flight(s);
  fly(s);
  flight_log::flight_ended();
  store(s.jiyuu_time, 0);
  store(s.jiyuu_time_max, 100);
  _setcolor(7);
  return Stage::kResultScreen;
}

}  // namespace perudan::simulation
