// Settings chosen before the run (the launcher's --speed, --angle,
// --interval and --centre-line, the page's address): main applies them
// after the defaults, as the Settings menu and the Result screen's keys
// would have set them, so every screen shows them as it shows values set
// there. Chosen for the whole run, as the language is.
#pragma once

#include <cstdint>
#include <string>

#include "simulation/state.h"

namespace perudan::simulation {

struct StartSettings {
  // Typed at the Settings menu's prompts (console::is_storable_number);
  // empty: the default.
  std::string speed, angle;
  // The drawing interval: with `interval_mode` 0, "+" pressed
  // `interval_keys` times (or "-", for a count below 0); with 1, 2 or 3
  // (High, Middle, Slow), "-" until that mode.
  std::int16_t interval_mode = 0;
  int interval_keys = 0;
  // As the Centre-line sub-menu sets it: 1 upper, 2 middle, 3 lower; 0:
  // the default.
  std::int16_t centre_line = 0;
};

// Makes `settings` the run's for the life of the object.
class ScopedStartSettings {
 public:
  explicit ScopedStartSettings(const StartSettings& settings);
  ~ScopedStartSettings();
  ScopedStartSettings(const ScopedStartSettings&) = delete;
  ScopedStartSettings& operator=(const ScopedStartSettings&) = delete;

 private:
  const StartSettings* previous_;
};

// Called by main after the defaults.
void apply_start_settings(State& s);

}  // namespace perudan::simulation
