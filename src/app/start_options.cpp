/*
 * Turns one setting's name and text value into fields of the start settings, for the command line
 * and the web page alike. The name selects a branch, and each branch first puts its words for a
 * message in *accepted, then checks the value. Settings are written only once the value has
 * passed, so a refusal leaves the earlier choice in place. An interval goes through a helper that
 * ends in either a named mode or a count of key steps from the default.
 */
#include "app/start_options.h"

#include <cmath>
#include <cstdlib>

#include "platform/services/console.h"

namespace perudan::app {

namespace {

constexpr char kNumber[] = "a number as the Settings menu takes it, such as 40, -2.5 or 1e3, up to about 3.4e38";
constexpr char kInterval[] =
    "high, middle, slow, or seconds from 0.01 to 5, to the nearest step of 0.01 that the + and - keys reach";
constexpr char kCentreLine[] = "upper, middle or lower";

// In hundredths of a second: the default interval, and the fixed
// interval's first and last value that the keys reach.
constexpr long kDefault = 20, kShortest = 1, kLongest = 500;

// The three words are tried first, and each sets a mode from 1 to 3 without touching
// interval_keys. Anything else must be a number and gives mode 0, the fixed interval, where
// interval_keys carries the value.
bool choose_interval(std::string_view value, simulation::StartSettings* settings) {
  const std::int16_t modes[] = {1, 2, 3};
  const std::string_view names[] = {"high", "middle", "slow"};
  for (int i = 0; i < 3; ++i)
    if (value == names[i]) {
      settings->interval_mode = modes[i];
      return true;
    }
  // Checked before the conversion, since strtod alone would return 0 for text that is no number
  // and would ignore whatever follows one.
  if (!console::is_storable_number(value)) return false;
  const double seconds = std::strtod(std::string(value).c_str(), nullptr);
  // The copy into a std::string gives strtod the terminating NUL that a string_view does not
  // promise.
  const double hundredths = seconds * 100;
  // Half a step of slack at each end matches the rounding below: 0.006 gives 0.6 and becomes step
  // 1, 5.004 gives 500.4 and becomes step 500, while 5.01 gives 501 and is refused. Written as a
  // negated test so that a NaN, which fails both comparisons, is refused too.
  if (!(hundredths >= kShortest - 0.5 && hundredths < kLongest + 0.5)) return false;
  settings->interval_mode = 0;
  // Stored as steps away from the default: 0.2351 gives 23.51, rounds to 24 and is kept as 4. The
  // range check above holds the result between -19 (0.01 s) and 480 (5 s).
  settings->interval_keys = static_cast<int>(std::lround(hundredths) - kDefault);
  return true;
}

}  // namespace

// *accepted is filled before the value is judged, so it holds text after a success as well; the
// return value alone tells the two apart, and perudan_web_start_setting clears the text when the
// value was taken.
bool choose_start_setting(std::string_view setting, std::string_view value, simulation::StartSettings* settings,
                          std::string* accepted) {
  if (setting == "speed" || setting == "angle") {
    *accepted = kNumber;
    if (!console::is_storable_number(value)) return false;
    (setting == "speed" ? settings->speed : settings->angle) = value;
    return true;
  }
  if (setting == "interval") {
    *accepted = kInterval;
    return choose_interval(value, settings);
  }
  *accepted = kCentreLine;
  // Reached for any name other than the three above, so callers must pass only the names the
  // header lists. Lines count from 1, hence the index of line - 1: "lower" is at index 2 and is
  // stored as 3.
  const std::string_view names[] = {"upper", "middle", "lower"};
  for (std::int16_t line = 1; line <= 3; ++line)
    if (value == names[line - 1]) {
      settings->centre_line = line;
      return true;
    }
  return false;
}

}  // namespace perudan::app
