#include "frontends/window/window_keys.h"

#include <optional>

#include "platform/machine/keyboard.h"
#include "platform/machine/sjis.h"

namespace perudan::frontends {

namespace {

// The byte of a key that types no text of its own, or that types text
// which must not wait for the text event (the keypad signs).
std::optional<char> key_byte(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return machine::kReturn;
    case SDLK_ESCAPE: return machine::kEsc;
    case SDLK_BACKSPACE: return machine::kBackspace;
    case SDLK_KP_PLUS: return machine::kPlus;
    case SDLK_KP_MINUS: return machine::kMinus;
    default: return std::nullopt;
  }
}

bool is_keypad_sign(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN &&
         (event.key.keysym.sym == SDLK_KP_PLUS || event.key.keysym.sym == SDLK_KP_MINUS);
}

}  // namespace

ConsoleInput console_input(const SDL_Event& event, const SDL_Event& previous) {
  ConsoleInput input;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Keysym& keysym = event.key.keysym;
    if (keysym.sym == SDLK_c && (keysym.mod & KMOD_CTRL)) {
      input.bytes = machine::kBreak;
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

}  // namespace perudan::frontends
