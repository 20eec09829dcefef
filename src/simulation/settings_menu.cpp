// The Settings menu: four items under the plot, chosen with Space and
// carried out with Return; ESC goes back to the Result screen.
#include <cstdint>
#include <string>

#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/machine/sjis.h"
#include "simulation/keys.h"
#include "simulation/stages.h"

namespace perudan::simulation {

using console::discard_typed_line;
using console::getch;
using console::printf;
using console::scanf;
using console::_settextposition;
using graphics::_clearscreen;
using graphics::_GWINDOW;
using namespace machine::literals;

namespace {

void print_item(const State& s, std::int16_t item, std::int16_t row, const std::string& text) {
  _settextposition(row, 30);
  printf(item == s.jiyuu_tmp_6 ? "\x1b[47m" : "\x1b[0m");
  printf(text);
}

// A line without a number leaves the variable unchanged. Its rest is
// dropped so that the next prompt waits for a new line instead of failing
// on the same characters for the rest of the run.
void read_number(float* value) {
  if (scanf("%f", value) == 0) discard_typed_line();
}

void prompt_value(const std::string& now_format, float* value) {
  _settextposition(22, 55);
  printf(now_format, *value);
  _settextposition(23, 63);
  printf("↓"_sj);
  _settextposition(24, 55);
  printf("New ");
  read_number(value);
}

void prompt_instant(State& s) {
  _settextposition(22, 50);
  printf("希望時間を入力して下さい(s)"_sj);
  _settextposition(24, 50);
  read_number(&s.jiyuu_time_kibou);
  // Start and limit alike: the Plot draws this one instant.
  s.jiyuu_time = s.jiyuu_time_kibou;
  s.jiyuu_time_max = s.jiyuu_time_kibou;
}

}  // namespace

Stage settings_menu(State& s) {
  if (s.jiyuu_tmp_6 > 4) s.jiyuu_tmp_6 -= 4;
  printf("\x1b[0m");
  _clearscreen(_GWINDOW);
  _settextposition(22, 1);
  printf("決定・・・・｢ﾘﾀｰﾝ｣キー"_sj);
  _settextposition(23, 1);
  printf("選択・・・・｢ｽﾍﾟｰｽ｣キー"_sj);
  _settextposition(24, 1);
  printf("設定終了・・｢ESP｣キー"_sj);
  print_item(s, 1, 22, "初速度変更"_sj);
  print_item(s, 2, 23, "投射角変更"_sj);
  print_item(s, 3, 24, "指定秒描写"_sj);
  print_item(s, 4, 25, "中央線変更"_sj);
  printf("\x1b[0m");

  for (;;) {
    s.jiyuu_get = getch();
    if (s.jiyuu_get == kReturn) {
      switch (s.jiyuu_tmp_6) {
        case 1:
          prompt_value("Now %f", &s.jiyuu_speed_0);
          return Stage::kSettingsMenu;
        case 2:
          prompt_value("Now %f゜"_sj, &s.jiyuu_kakudo);
          return Stage::kSettingsMenu;
        case 3:
          prompt_instant(s);
          return Stage::kPlot;
        default:
          return Stage::kCentreLineMenu;
      }
    }
    if (s.jiyuu_get == kSpace) {
      ++s.jiyuu_tmp_6;
      return Stage::kSettingsMenu;
    }
    if (s.jiyuu_get == kEsc) return Stage::kResultScreen;
  }
}

}  // namespace perudan::simulation
