// The Result screen: the last flight's readout over the plot, the current
// settings, the key guide, and the drawing-interval keys "+" and "-".
#include "platform/services/console.h"
#include "platform/services/extended.h"
#include "platform/services/graphics.h"
#include "platform/machine/sjis.h"
#include "simulation/keys.h"
#include "simulation/stages.h"

namespace perudan::simulation {

using arith::Ext;
using arith::store;
using console::getch;
using console::printf;
using console::_settextposition;
using graphics::_clearscreen;
using graphics::_GWINDOW;
using graphics::_lineto;
using graphics::_moveto;
using namespace machine::literals;

namespace {

void print_readout(const State& s) {
  _settextposition(3, 40);
  printf("現在位置    　横方向  %f m"_sj, s.jiyuu_x_display);
  _settextposition(4, 40);
  printf("            　縦方向  %f m"_sj, s.jiyuu_y_display);
  _settextposition(5, 40);
  printf("現在のSpeed 　横方向  %f m/s"_sj, s.jiyuu_speed_x);
  _settextposition(6, 40);
  printf("            　縦方向  %f m/s"_sj, s.jiyuu_speed_y);
  _settextposition(7, 40);
  printf("            　合成    %f m/s"_sj, s.jiyuu_speed_gou);
  _settextposition(8, 40);
  printf("最高点の時間          %f s"_sj, s.jiyuu_max_time);
  _settextposition(9, 40);
  printf("最高点の位置　横方向  %f m"_sj, s.jiyuu_max_height_x);
  _settextposition(10, 40);
  printf("            　縦方向  %f m"_sj, s.jiyuu_max_height_y);
  _settextposition(11, 40);
  printf("最高点のSpeed 横方向  %f m/s"_sj, s.jiyuu_speed_x);
  _settextposition(12, 40);
  printf("            　縦方向  0.0000000 m/s"_sj);
  _settextposition(13, 40);
  printf("            　合成    %f m/s"_sj, s.jiyuu_max_speed);
  _settextposition(14, 40);
  printf("高さ０の時間　        %f s"_sj, s.jiyuu_height0_time);
  _settextposition(15, 40);
  printf("高さ０の位置　横方向  %f m"_sj, s.jiyuu_height0_x);
  _settextposition(16, 40);
  printf("高さ０のSpeed 横方向  %f m/s"_sj, s.jiyuu_speed_x);
  _settextposition(17, 40);
  printf("            　縦方向  %f m/s"_sj, s.jiyuu_height0_speed_y);
  _settextposition(18, 40);
  printf("            　合成    %f m/s"_sj, s.jiyuu_height0_speed);
}

void print_settings(const State& s) {
  _settextposition(21, 2);
  printf("現在の設定"_sj);
  _settextposition(22, 10);
  printf("・投射角    %f゜"_sj, s.jiyuu_kakudo);
  _settextposition(23, 10);
  printf("・初速度    %f ｍ/s"_sj, s.jiyuu_speed_0);
  _settextposition(24, 10);
  if (s.jiyuu_tmp_13 == 3) {
    printf("・描写間隔  連続 Slow"_sj);
  } else if (s.jiyuu_tmp_13 == 2) {
    printf("・描写間隔  連続 Middle"_sj);
  } else if (s.jiyuu_tmp_13 == 1) {
    printf("・描写間隔  連続 High"_sj);
  } else {
    printf("・描写間隔  %f s/回"_sj, s.jiyuu_zouka);
  }
  _settextposition(25, 15);
  printf("(Up･･｢+｣Key Down･･｢-｣Key)"_sj);
}

void print_key_guide() {
  _settextposition(21, 42);
  printf("キーガイド"_sj);
  _settextposition(22, 50);
  printf("・設定変更････｢ｽﾍﾟｰｽ｣キー"_sj);
  _settextposition(23, 50);
  printf("・再描写･･････｢ﾘﾀｰﾝ｣キー"_sj);
  _settextposition(24, 50);
  printf("・終了････････｢ESP｣キー"_sj);
}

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

}  // namespace

Stage result_screen(State& s) {
  if (Ext(s.jiyuu_zouka) > 5.0) store(s.jiyuu_zouka, Ext(5.0));
  // A centre line changed since the last plot (or the sub-menu's keys left
  // in jiyuu_tmp_9) means the plot on screen is stale.
  if (s.jiyuu_tmp_3 != s.jiyuu_tmp_9) return Stage::kPlot;

  _clearscreen(_GWINDOW);
  print_readout(s);
  _moveto(0, 315);
  _lineto(640, 315);
  print_settings(s);
  print_key_guide();

  for (;;) {
    s.jiyuu_get = getch();
    switch (s.jiyuu_get) {
      case kPlus:
        interval_up(s);
        return Stage::kResultScreen;
      case kMinus:
        interval_down(s);
        return Stage::kResultScreen;
      case kReturn:
        return Stage::kPlot;
      case kSpace:
        return Stage::kSettingsMenu;
      case kEsc:
        return Stage::kFarewell;
      default:
        break;  // any other key is read and ignored
    }
  }
}

}  // namespace perudan::simulation
