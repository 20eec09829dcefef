// The stages of the program. Each takes the state and returns the stage
// to jump to; main strings them together.
#pragma once

#include <cstdint>

#include "simulation/state.h"

namespace perudan::simulation {

enum class Stage { kPlot, kResultScreen, kSettingsMenu, kCentreLineMenu, kFarewell };

void set_defaults(State& s);
void title_screen(State& s);
Stage plot(State& s);
Stage result_screen(State& s);
Stage settings_menu(State& s);
Stage centre_line_menu(State& s);
void farewell(std::int16_t argc, char** argv);

// The program's entry, as on the old machine: argc counts the program name.
int main(std::int16_t argc, char** argv);

}  // namespace perudan::simulation
