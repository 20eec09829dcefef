// What the screenshot key saves: the screen as shown (both planes, exactly
// the 640 x 400 image of --screenshot) in a new file named for the moment,
// perudan-YYYYMMDD-HHMMSS.png, never over an existing one.
#pragma once

#include <ctime>
#include <string>

#include "platform/machine/machine.h"

namespace perudan::frontends {

// "perudan-20261220-121500.png" for the first attempt at that local time,
// then "perudan-20261220-121500-2.png", "-3", ...
std::string screenshot_name(const std::tm& local_time, int attempt);

// Why the screenshot key could not write into folder (one line without
// the program name, as "cannot write screenshots into 'x': Not a
// directory"), or "" when it can; checked at start so a typo shows at once.
std::string screenshot_folder_problem(const std::string& folder);

// Writes the screen into the first free name in folder (empty: the current
// folder) and returns the line that tells the user where it went, or why
// nothing was saved ("perudan: screenshot saved to ..." / "perudan: cannot
// ...", no newline).
std::string save_screenshot(const machine::Machine& machine, const std::string& folder);

}  // namespace perudan::frontends
