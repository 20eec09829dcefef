// The Settings menu: four items under the plot, chosen with Space and
// carried out with Return; ESC goes back to the Result screen.
#include <cstdint>

#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "simulation/keys.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace perudan::simulation {

using console::discard_typed_line;
using console::getch;
using console::printf;
using console::scanf;
using graphics::_clearscreen;
using graphics::_GWINDOW;

namespace {

void print_item(const State& s, std::int16_t item, const Text& text) {
  move_to(text);
  printf(item == s.jiyuu_tmp_6 ? "\x1b[47m" : "\x1b[0m");
  printf(text.text.text());
}

// A line without a number leaves the variable unchanged. Its rest is
// dropped so that the next prompt waits for a new line instead of failing
// on the same characters for the rest of the run.
void read_number(float* value) {
  if (scanf("%f", value) == 0) discard_typed_line();
}

void prompt_value(const Text& now_format, float* value) {
  const Texts& t = texts();
  print_at(now_format, *value);
  print_at(t[TextId::kPromptArrow]);
  print_at(t[TextId::kPromptNew]);
  read_number(value);
}

void prompt_instant(State& s) {
  const Texts& t = texts();
  print_at(t[TextId::kInstantPrompt]);
  move_to(t[TextId::kInstantInput]);
  read_number(&s.jiyuu_time_kibou);
  // Start and limit alike: the Plot draws this one instant.
  s.jiyuu_time = s.jiyuu_time_kibou;
  s.jiyuu_time_max = s.jiyuu_time_kibou;
}

}  // namespace

Stage settings_menu(State& s) {
  const Texts& t = texts();
  if (s.jiyuu_tmp_6 > 4) s.jiyuu_tmp_6 -= 4;
  printf("\x1b[0m");
  _clearscreen(_GWINDOW);
  print_at(t[TextId::kMenuCarryOut]);
  print_at(t[TextId::kMenuNext]);
  print_at(t[TextId::kMenuDone]);
  print_item(s, 1, t[TextId::kItemSpeed]);
  print_item(s, 2, t[TextId::kItemAngle]);
  print_item(s, 3, t[TextId::kItemInstant]);
  print_item(s, 4, t[TextId::kItemCentreLine]);
  printf("\x1b[0m");

  for (;;) {
    s.jiyuu_get = getch();
    if (s.jiyuu_get == kReturn) {
      switch (s.jiyuu_tmp_6) {
        case 1:
          prompt_value(t[TextId::kPromptSpeedNow], &s.jiyuu_speed_0);
          return Stage::kSettingsMenu;
        case 2:
          prompt_value(t[TextId::kPromptAngleNow], &s.jiyuu_kakudo);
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
