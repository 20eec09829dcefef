// The program's routine: the defaults (and the settings chosen at start),
// the mode set, the title screen and the stage machine. Every jump between
// stages passes through the switch below, so no stage calls another.
#include "platform/services/extended.h"
#include "platform/services/graphics.h"
#include "simulation/stages.h"
#include "simulation/start_settings.h"
#include "simulation/state.h"

namespace perudan::simulation {

using graphics::_clearscreen;
using graphics::_GCLEARSCREEN;
using graphics::_setvideomode;

void set_defaults(State& s) {
  s.jiyuu_kakudo = 60;
  s.jiyuu_speed_0 = 50;
  s.jiyuu_time = 0;
  arith::store(s.jiyuu_zouka, arith::Ext(0.2));  // the double constants, rounded once
  s.jiyuu_time_max = 100;
  s.jiyuu_kaku_y = 290;
  s.jiyuu_tmp_8 = 1;
  s.jiyuu_tmp_6 = 1;
  s.jiyuu_tmp_3 = 3;
  s.jiyuu_tmp_13 = 0;
  arith::store(s.g, arith::Ext(9.8));
}

int main(std::int16_t argc, char** argv) {
  State s{};
  set_defaults(s);
  apply_start_settings(s);
  _setvideomode(81);
  _clearscreen(_GCLEARSCREEN);
  // Two arguments (user ID and password) skip the title screen.
  if (argc != 3) title_screen(s);

  Stage stage = Stage::kPlot;
  while (stage != Stage::kFarewell) {
    switch (stage) {
      case Stage::kPlot:
        stage = plot(s);
        break;
      case Stage::kResultScreen:
        stage = result_screen(s);
        break;
      case Stage::kSettingsMenu:
        stage = settings_menu(s);
        break;
      case Stage::kCentreLineMenu:
        stage = centre_line_menu(s);
        break;
      case Stage::kFarewell:
        break;
    }
  }
  farewell(argc, argv);
  return 0;
}

}  // namespace perudan::simulation
