/*
 * Keeps a pointer to the settings chosen for the run and replays them on State through the
 * interval keys' own functions.
 */
#include "simulation/start_settings.h"

#include <cstdlib>

#include "platform/services/console.h"
#include "simulation/interval_keys.h"

namespace perudan::simulation {

namespace {

// Points at the caller's object, which must outlive the scope; null keeps the defaults.
const StartSettings* g_chosen = nullptr;

// As on the Result screen: each key, then the screen's entry again.
void press(State& s, void (*key)(State&)) {
  key(s);
  clamp_interval(s);
}

}  // namespace

ScopedStartSettings::ScopedStartSettings(const StartSettings& settings) : previous_(g_chosen) { g_chosen = &settings; }

ScopedStartSettings::~ScopedStartSettings() { g_chosen = previous_; }

void apply_start_settings(State& s) {
  if (!g_chosen) return;
  const StartSettings& c = *g_chosen;
  if (!c.speed.empty()) console::store_number(c.speed, &s.jiyuu_speed_0);
  if (!c.angle.empty()) console::store_number(c.angle, &s.jiyuu_kakudo);
  // Mode 2 from 0.2 s: "-" steps down below 0.018 s, then to High, then Middle. A mode outside 0
  // to 3 would loop for ever.
  if (c.interval_mode == 0) {
    for (int i = 0; i < std::abs(c.interval_keys); ++i) press(s, c.interval_keys > 0 ? interval_up : interval_down);
  } else {
    while (s.jiyuu_tmp_13 != c.interval_mode) press(s, interval_down);
  }
  if (c.centre_line != 0) s.jiyuu_tmp_3 = c.centre_line;
}

}  // namespace perudan::simulation
