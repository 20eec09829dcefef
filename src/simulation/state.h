// The program state: every variable of the program, under its own name,
// owned by main for the whole run. Units: m, s, m/s; degrees for
// jiyuu_kakudo, radians for jiyuu_kakudo_kodo. Height is positive upwards.
#pragma once

#include <cstdint>

namespace perudan::simulation {

struct State {
  // Settings, changed by the user.
  float jiyuu_kakudo;         // launch angle, degrees
  float jiyuu_speed_0;        // initial speed, m/s
  float jiyuu_zouka;          // drawing interval, s per ball
  std::int16_t jiyuu_tmp_13;  // interval mode: 0 fixed, 1 High, 2 Middle, 3 Slow
  std::int16_t jiyuu_tmp_3;   // centre line: 1 upper, 2 middle, 3 lower
  float g;                    // gravitational acceleration, m/s^2

  // Plot control.
  std::int16_t jiyuu_kaku_y;      // pixel row of height 0
  std::int16_t jiyuu_tmp_9 = 0;   // centre line of the last plot; also the sub-menu's keys
  float jiyuu_time;               // instant of the next ball, s
  float jiyuu_time_max;           // time limit of the flight run, s
  float jiyuu_time_kibou = 0;     // instant entered in the Settings menu, s
  float jiyuu_time_display = 0;   // time shown in the live readout, s

  // Flight state and characteristic values.
  float jiyuu_kakudo_kodo = 0, jiyuu_kakudo_sin = 0, jiyuu_kakudo_cos = 0;
  float jiyuu_speed_x = 0;  // horizontal speed, constant through the flight
  float jiyuu_tmp_12 = 0;   // initial vertical speed
  float jiyuu_x = 0, jiyuu_y = 0;  // position in m, then in pixels
  float jiyuu_x_display = 0, jiyuu_y_display = 0;
  float jiyuu_speed_y = 0, jiyuu_speed_gou = 0;
  float jiyuu_max_time = 0, jiyuu_max_height_x = 0, jiyuu_max_height_y = 0, jiyuu_max_speed = 0;
  float jiyuu_height0_time = 0, jiyuu_height0_x = 0, jiyuu_height0_speed_y = 0, jiyuu_height0_speed = 0;

  // Menu state.
  std::int16_t jiyuu_tmp_6;      // Settings-menu cursor, 1..4
  std::int16_t jiyuu_tmp_8;      // Centre-line sub-menu cursor, 1..3
  std::int16_t jiyuu_get = 0;    // last key read

  // Loop counters of the frame drawing.
  std::int16_t jiyuu_tmp_1 = 0, jiyuu_tmp_2 = 0, jiyuu_tmp_4 = 0, jiyuu_tmp_5 = 0;
};

}  // namespace perudan::simulation
