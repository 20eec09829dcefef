// The Result screen: the last flight's readout over the plot, the current
// settings, the key guide, and the drawing-interval keys "+" and "-".
#include "platform/services/console.h"
#include "platform/services/flight_log.h"
#include "platform/services/graphics.h"
#include "simulation/interval_keys.h"
#include "simulation/keys.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace perudan::simulation {

using console::getch;
using graphics::_clearscreen;
using graphics::_GWINDOW;
using graphics::_lineto;
using graphics::_moveto;

namespace {

// Prints what the last plot left in State and computes nothing. The current values belong to the
// last instant computed, which has no ball of its own when it fell outside the plot.
void print_readout(const State& s) {
  const Texts& t = texts();
  print_at(t[TextId::kNowPositionX], s.jiyuu_x_display);
  print_at(t[TextId::kNowPositionY], s.jiyuu_y_display);
  print_at(t[TextId::kNowSpeedX], s.jiyuu_speed_x);
  print_at(t[TextId::kNowSpeedY], s.jiyuu_speed_y);
  print_at(t[TextId::kNowSpeed], s.jiyuu_speed_gou);
  print_at(t[TextId::kTopTime], s.jiyuu_max_time);
  print_at(t[TextId::kTopPositionX], s.jiyuu_max_height_x);
  print_at(t[TextId::kTopPositionY], s.jiyuu_max_height_y);
  // The horizontal speed is constant through the flight, so one field serves the current instant,
  // the top and height 0.
  print_at(t[TextId::kTopSpeedX], s.jiyuu_speed_x);
  // Takes no value: the vertical speed at the top is zero, and the text spells it out.
  print_at(t[TextId::kTopSpeedY]);
  print_at(t[TextId::kTopSpeed], s.jiyuu_max_speed);
  print_at(t[TextId::kZeroTime], s.jiyuu_height0_time);
  print_at(t[TextId::kZeroPositionX], s.jiyuu_height0_x);
  print_at(t[TextId::kZeroSpeedX], s.jiyuu_speed_x);
  print_at(t[TextId::kZeroSpeedY], s.jiyuu_height0_speed_y);
  print_at(t[TextId::kZeroSpeed], s.jiyuu_height0_speed);
}

void print_settings(const State& s) {
  const Texts& t = texts();
  print_at(t[TextId::kSettingsHeading]);
  print_at(t[TextId::kSettingsAngle], s.jiyuu_kakudo);
  print_at(t[TextId::kSettingsSpeed], s.jiyuu_speed_0);
  // Modes 1 to 3 show a name; only the fixed interval shows its number.
  if (s.jiyuu_tmp_13 == 3) {
    print_at(t[TextId::kIntervalSlow]);
  } else if (s.jiyuu_tmp_13 == 2) {
    print_at(t[TextId::kIntervalMiddle]);
  } else if (s.jiyuu_tmp_13 == 1) {
    print_at(t[TextId::kIntervalHigh]);
  } else {
    print_at(t[TextId::kIntervalFixed], s.jiyuu_zouka);
  }
  print_at(t[TextId::kIntervalKeys]);
}

void print_key_guide() {
  const Texts& t = texts();
  print_at(t[TextId::kKeyGuideHeading]);
  print_at(t[TextId::kKeyGuideSettings]);
  print_at(t[TextId::kKeyGuidePlot]);
  print_at(t[TextId::kKeyGuideQuit]);
}

}  // namespace

Stage result_screen(State& s) {
  // Comes before the interval is printed or plotted: "+" at 5 s gives 5.01 s, and the re-entry
  // brings it back to 5 s.
  clamp_interval(s);
  // A centre line changed since the last plot (or the sub-menu's keys left
  // in jiyuu_tmp_9) means the plot on screen is stale.
  if (s.jiyuu_tmp_3 != s.jiyuu_tmp_9) return Stage::kPlot;

  // Clears the text window only, so the plot stays under the new readout.
  _clearscreen(_GWINDOW);
  print_readout(s);
  // Ball positions end at pixel row 310, so this line separates them from the settings. It is
  // drawn in colour 7, which plot restores.
  _moveto(0, 315);
  _lineto(640, 315);
  print_settings(s);
  print_key_guide();
  flight_log::result_shown({s.jiyuu_kakudo, s.jiyuu_speed_0, s.jiyuu_tmp_13, s.jiyuu_zouka, s.jiyuu_max_time,
                            s.jiyuu_max_height_y, s.jiyuu_height0_time, s.jiyuu_height0_x, s.jiyuu_tmp_3});

  for (;;) {
    // Read into jiyuu_get, not jiyuu_tmp_9, which would force a new plot at the next entry.
    s.jiyuu_get = getch();
    switch (s.jiyuu_get) {
      case kPlus:
        // Re-entering the stage clamps and reprints the interval; the balls are redrawn with it
        // only at the next plot.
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
