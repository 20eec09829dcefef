// The window's title. Under X11, SDL writes WM_NAME in the C library's
// locale encoding, which in a UTF-8 locale is a type ("UTF-8") that no
// ICCCM reader converts (xdotool, older window managers, title-based
// tools); WM_NAME is written again as the standard's text: STRING where
// the title is all Latin-1, COMPOUND_TEXT otherwise. _NET_WM_NAME stays
// SDL's UTF-8.
#pragma once

#include <SDL.h>

#include <string>

namespace perudan::frontends {

void set_window_title(SDL_Window* window, const std::string& title);

}  // namespace perudan::frontends
