// The settings a run may start with, by name and value as the command
// line (--speed=40) and the page's address (speed=40) give them: each
// value taken only where the Settings menu or the Result screen's keys
// could have set it.
#pragma once

#include <string>
#include <string_view>

#include "simulation/start_settings.h"

namespace perudan::app {

// Sets `setting` ("speed", "angle", "interval" or "centre-line") of
// *settings from `value`: a speed or angle as the menu's prompt takes a
// typed number; an interval as "high", "middle", "slow" or seconds from
// 0.01 to 5, taken to the nearest value that "+" and "-" reach from the
// default 0.2 (0.2049 is 0.2, 0.2351 is 0.24: the keys' own floats); a
// centre line as "upper", "middle" or "lower". False for a value the
// program would not take, with *accepted set to what it takes (words for
// a message, as "a number, such as 40, -2.5 or 1e3").
bool choose_start_setting(std::string_view setting, std::string_view value, simulation::StartSettings* settings,
                          std::string* accepted);

}  // namespace perudan::app
