// The physics of the flight: closed-form, from the launch values.
#pragma once

#include "simulation/state.h"

namespace perudan::simulation {

// Once per Plot: velocity components, highest point, return to height 0.
void set_up_flight(State& s);

// Once per ball: position and velocity at s.jiyuu_time (jiyuu_y flipped
// to screen direction at the end).
void compute_instant(State& s);

}  // namespace perudan::simulation
