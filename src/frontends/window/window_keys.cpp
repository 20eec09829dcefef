#include "frontends/window/window_keys.h"

#include <optional>

#include "platform/machine/keyboard.h"
#include "platform/machine/sjis.h"

namespace perudan::frontends {

namespace {

// The byte of a key that types no text of its own (SDL sends text events
// only for printable characters), or that types text which must not wait
// for the text event (the keypad signs).
std::optional<char> key_byte(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return machine::kReturn;
    case SDLK_ESCAPE: return machine::kEsc;
    case SDLK_BACKSPACE: return machine::kBackspace;
    case SDLK_TAB: return '\t';
    case SDLK_DELETE: return static_cast<char>(machine::kDelete);
    case SDLK_KP_PLUS: return machine::kPlus;
    case SDLK_KP_MINUS: return machine::kMinus;
    default: return std::nullopt;
  }
}

// The control byte of Ctrl with a key, as a terminal sends it: Ctrl+A to
// Ctrl+Z give 1 to 26 (Ctrl+C the break), Ctrl+Space and Ctrl+@ 0, Ctrl+[,
// Ctrl+\ and Ctrl+] 27 to 29, Ctrl+^ and Ctrl+_ 30 and 31. SDL sends no
// text for these. With Alt as well (AltGr on some systems) the key types
// its text instead, so it gives no control byte, except the break.
std::optional<char> control_byte(const SDL_Keysym& keysym) {
  if (!(keysym.mod & KMOD_CTRL)) return std::nullopt;
  if (keysym.sym == SDLK_c) return static_cast<char>(machine::kBreak);
  if (keysym.mod & KMOD_ALT) return std::nullopt;
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return static_cast<char>(keysym.sym - SDLK_a + 1);
  switch (keysym.sym) {
    case SDLK_SPACE:
    case SDLK_AT:
    case SDLK_LEFTBRACKET:
    case SDLK_BACKSLASH:
    case SDLK_RIGHTBRACKET:
    case SDLK_CARET:
    case SDLK_UNDERSCORE: return static_cast<char>(keysym.sym & 0x1f);
    default: return std::nullopt;
  }
}

bool is_keypad_sign(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN &&
         (event.key.keysym.sym == SDLK_KP_PLUS || event.key.keysym.sym == SDLK_KP_MINUS);
}

// Both functions below use this test, so the press that toggles fullscreen types no return; keypad
// Enter with Alt still types one.
bool is_alt_return(const SDL_Keysym& keysym) { return keysym.sym == SDLK_RETURN && (keysym.mod & KMOD_ALT); }

}  // namespace

ConsoleInput console_input(const SDL_Event& event, const SDL_Event& previous) {
  ConsoleInput input;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Keysym& keysym = event.key.keysym;
    if (const std::optional<char> control = control_byte(keysym)) {
      input.bytes = *control;
    } else if (is_alt_return(keysym)) {
      // fullscreen, a host key
    } else if (const std::optional<char> byte = key_byte(keysym.sym)) {
      input.bytes = *byte;
    }
  } else if (event.type == SDL_TEXTINPUT) {
    const std::string_view text = event.text.text;
    if (is_keypad_sign(previous) && text.size() == 1 && text[0] == *key_byte(previous.key.keysym.sym)) return input;
    input.bytes = machine::utf8_to_sjis(text);
  }
  return input;
}

std::optional<HostKeyEvent> host_key_event(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return std::nullopt;
  const bool pressed = event.type == SDL_KEYDOWN;
  const SDL_Keysym& keysym = event.key.keysym;
  if (keysym.sym == SDLK_F9) return HostKeyEvent{HostKey::kFastForward, pressed};
  if (!pressed) return std::nullopt;
  // Held, F7 goes on stepping, one ball per repeat.
  if (keysym.sym == SDLK_F7) return HostKeyEvent{HostKey::kStep, true};
  if (event.key.repeat) return std::nullopt;
  if (keysym.sym == SDLK_F8) return HostKeyEvent{HostKey::kPause, true};
  if (keysym.sym == SDLK_F11 || is_alt_return(keysym)) return HostKeyEvent{HostKey::kFullscreen, true};
  if (keysym.sym == SDLK_F12) return HostKeyEvent{HostKey::kScreenshot, true};
  return std::nullopt;
}

}  // namespace perudan::frontends
