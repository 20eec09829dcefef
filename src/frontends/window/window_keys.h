// The console's key bytes from SDL's events. Printable characters come
// from text events, so the keyboard layout and any input method decide what
// was typed; the keys that type no text come from key presses.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "frontends/common/host_keys.h"

namespace perudan::frontends {

struct ConsoleInput {
  std::string bytes;  // in typing order; text as Shift-JIS; Ctrl-C as the break
  friend bool operator==(const ConsoleInput&, const ConsoleInput&) = default;
};

// What `event` gives the console. `previous` is the event handled just
// before it: a keypad "+" or "-" gives its byte on the key press, and the
// text event that the same press sends next is dropped. Return and keypad
// Enter give 13, Escape 27, Backspace 8, Tab 9, Delete 127, Ctrl with a
// letter or one of @ [ \ ] ^ _ and Space its control byte (Ctrl-C 3, the
// break); other keys that type no text (arrows, function keys, Alt+Return)
// give nothing.
ConsoleInput console_input(const SDL_Event& event, const SDL_Event& previous);

struct HostKeyEvent {
  HostKey key;
  bool pressed;  // false: released (told for fast-forward only, which acts while held)
  friend bool operator==(const HostKeyEvent&, const HostKeyEvent&) = default;
};

// The host key that `event` presses or releases: F9 fast-forward (its
// repeats too), F7 step (its repeats too), F8 pause, F11 or Alt+Return
// fullscreen, F12 screenshot (not repeated: one file per press).
std::optional<HostKeyEvent> host_key_event(const SDL_Event& event);

}  // namespace perudan::frontends
