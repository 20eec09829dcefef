// The drawing interval's keys on the Result screen, "+" and "-", and the
// clamp at the screen's entry; also what the settings chosen at start
// press.
#pragma once

#include "simulation/state.h"

namespace perudan::simulation {

// "+": a longer interval (Slow, Middle, High, then 0.01 s and up by 0.01).
void interval_up(State& s);
// "-": a shorter one, the same way back; Slow is the end.
void interval_down(State& s);
// At every entry to the Result screen: at most 5 s.
void clamp_interval(State& s);

}  // namespace perudan::simulation
