// Which displays the environment names. Kept apart from the window itself
// so the process entry can ask without loading SDL.
#pragma once

#include <string>

namespace perudan::frontends {

// SDL's video drivers for the displays the environment names ("x11",
// "wayland" or "x11,wayland"), in SDL's own order of preference; empty
// when there is none.
std::string display_drivers();

// "DISPLAY=:0", for messages.
std::string display_names();

// Whether a display looks reachable (for --ui=auto), without opening one.
bool window_display_available();

}  // namespace perudan::frontends
