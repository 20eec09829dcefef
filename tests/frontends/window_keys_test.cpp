/*
 * Feeds hand-made SDL events to the window's two translators. console_input gives the bytes the
 * program reads and looks at each event together with the one before it, because one press can
 * arrive both as a key and as text and must count once. host_key_event picks out the keys meant
 * for the host and judges each event alone, by its key, modifiers, press or release, and repeat
 * flag.
 */
#include "frontends/window/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace perudan::frontends {
namespace {

SDL_Event key_down(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  return event;
}

// A release carries the same key fields as the press; only the type tells them apart.
SDL_Event key_up(SDL_Keycode key) {
  SDL_Event event = key_down(key);
  event.type = SDL_KEYUP;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Longer text is cut to fit SDL's fixed array; after a shorter one strncpy fills up with zeros,
  // which end the string.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// One press as SDL delivers it: the key event, then the text it typed.
struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  // A std::string, since Ctrl with Space or @ gives a zero byte that would end a C string.
  std::string bytes;
};

// Ctrl with a letter gives its place in the alphabet: a is 1, i is 9, z is 26 or 0x1a. With Alt
// held as well the key gives no control byte and its text counts instead, except for c, which
// still gives 0x03.
TEST(WindowKeys, EventsGiveTheConsoleBytes) {
  // A keypad sign gives its byte at the key event, and the same sign arriving as text right after
  // is dropped. In "keypad then main plus" the second text follows the main key, so it counts and
  // the result is "++"; a "5" after keypad plus is different text and counts too. Other printable
  // keys give their bytes through the text event alone. Katakana and wide digits come out as
  // Shift-JIS, two bytes for a wide character and one for a narrow one.
  const Case cases[] = {
      {"return", {key_down(SDLK_RETURN)}, "\r"},
      {"keypad enter", {key_down(SDLK_KP_ENTER)}, "\r"},
      {"escape", {key_down(SDLK_ESCAPE)}, "\x1b"},
      {"backspace", {key_down(SDLK_BACKSPACE)}, "\b"},
      {"space", {key_down(SDLK_SPACE), text(" ")}, " "},
      {"typed number", {key_down(SDLK_1), text("1"), key_down(SDLK_PERIOD), text("."), key_down(SDLK_5), text("5"),
                        key_down(SDLK_e), text("e"), key_down(SDLK_MINUS), text("-"), key_down(SDLK_2), text("2")},
       "1.5e-2"},
      {"shifted letter", {key_down(SDLK_a, KMOD_LSHIFT), text("A")}, "A"},
      {"main plus", {key_down(SDLK_EQUALS, KMOD_LSHIFT), text("+")}, "+"},
      {"keypad signs once each", {key_down(SDLK_KP_PLUS), text("+"), key_down(SDLK_KP_MINUS), text("-")}, "+-"},
      {"keypad sign without text", {key_down(SDLK_KP_PLUS), key_up(SDLK_KP_PLUS)}, "+"},
      {"keypad then main plus", {key_down(SDLK_KP_PLUS), text("+"), key_down(SDLK_EQUALS, KMOD_LSHIFT), text("+")}, "++"},
      {"keypad plus then other text", {key_down(SDLK_KP_PLUS), text("5")}, "+5"},
      {"keypad digit by its text", {key_down(SDLK_KP_5), text("5")}, "5"},
      {"keys that type nothing", {key_down(SDLK_UP), key_down(SDLK_F1), key_down(SDLK_LSHIFT), key_down(SDLK_LCTRL)}, ""},
      {"tab and delete", {key_down(SDLK_TAB), key_down(SDLK_DELETE)}, "\t\x7f"},
      {"releases", {key_up(SDLK_RETURN), key_up(SDLK_ESCAPE)}, ""},
      {"wide katakana", {text("\xE3\x82\xA2")}, "\x83\x41"},              // ア
      {"narrow katakana", {text("\xEF\xBD\xB1")}, "\xB1"},                // ｱ
      {"input method commit", {text("\xEF\xBC\x91\xEF\xBC\x92")}, "\x82\x50\x82\x51"},  // １２
      {"ctrl-c", {key_down(SDLK_c, KMOD_LCTRL)}, "\x03"},
      {"right ctrl-c", {key_down(SDLK_c, KMOD_RCTRL | KMOD_LSHIFT)}, "\x03"},
      {"ctrl with a letter",
       {key_down(SDLK_a, KMOD_LCTRL), key_down(SDLK_i, KMOD_LCTRL), key_down(SDLK_z, KMOD_RCTRL | KMOD_LSHIFT)},
       "\x01\x09\x1a"},
      {"ctrl with space, @ [ \\ ] ^ _",
       {key_down(SDLK_SPACE, KMOD_LCTRL), key_down(SDLK_AT, KMOD_LCTRL), key_down(SDLK_LEFTBRACKET, KMOD_LCTRL),
        key_down(SDLK_BACKSLASH, KMOD_LCTRL), key_down(SDLK_RIGHTBRACKET, KMOD_LCTRL), key_down(SDLK_CARET, KMOD_LCTRL),
        key_down(SDLK_UNDERSCORE, KMOD_LCTRL)},
       std::string("\0\0\x1b\x1c\x1d\x1e\x1f", 7)},
      {"ctrl with alt types its text", {key_down(SDLK_q, KMOD_LCTRL | KMOD_RALT), text("@")}, "@"},
      {"ctrl with alt and c breaks", {key_down(SDLK_c, KMOD_LCTRL | KMOD_LALT)}, "\x03"},
      {"ctrl with a digit", {key_down(SDLK_5, KMOD_LCTRL)}, ""},
      {"plain c", {key_down(SDLK_c), text("c")}, "c"},
      {"host keys give the program nothing",
       {key_down(SDLK_F9), key_up(SDLK_F9), key_down(SDLK_F7), key_down(SDLK_F8), key_down(SDLK_F11), key_down(SDLK_F12),
        key_down(SDLK_RETURN, KMOD_LALT),
        key_down(SDLK_RETURN, KMOD_RALT)},
       ""},
  };
  for (const Case& c : cases) {
    ConsoleInput got;
    // An empty event, so the first one of a case has no key before it and nothing carries over
    // from the last case.
    SDL_Event previous{};
    for (const SDL_Event& event : c.events) {
      const ConsoleInput input = console_input(event, previous);
      got.bytes += input.bytes;
      // Every event becomes the previous one, even if it gave no bytes; a keypad sign followed by
      // its text depends on this.
      previous = event;
    }
    EXPECT_EQ(got.bytes, c.bytes) << c.name;
  }
}

// SDL sets repeat on the key-down events it sends while a key is held; the copy passed in is
// changed, not the caller's event.
SDL_Event repeated(SDL_Event event) {
  event.key.repeat = 1;
  return event;
}

TEST(WindowKeys, HostKeys) {
  using Events = std::vector<std::optional<HostKeyEvent>>;
  // The flag is true for a press and false for a release. Only fast-forward reports its release,
  // because it lasts as long as the key is held; the others act on the press.
  const HostKeyEvent fast_on{HostKey::kFastForward, true}, fast_off{HostKey::kFastForward, false};
  const HostKeyEvent fullscreen{HostKey::kFullscreen, true}, screenshot{HostKey::kScreenshot, true};
  const HostKeyEvent pause{HostKey::kPause, true}, step{HostKey::kStep, true};
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    // One entry for each event, with nullopt where the host has nothing to do.
    Events expected;
  } cases[] = {
      {"fast-forward held, repeated, released",
       {key_down(SDLK_F9), repeated(key_down(SDLK_F9)), key_up(SDLK_F9)},
       {fast_on, fast_on, fast_off}},
      {"fullscreen by F11 and Alt+Return, once per press",
       {key_down(SDLK_F11), repeated(key_down(SDLK_F11)), key_up(SDLK_F11), key_down(SDLK_RETURN, KMOD_LALT)},
       {fullscreen, std::nullopt, std::nullopt, fullscreen}},
      {"screenshot once per press", {key_down(SDLK_F12), repeated(key_down(SDLK_F12))}, {screenshot, std::nullopt}},
      {"pause once per press, step repeated while held",
       {key_down(SDLK_F8), repeated(key_down(SDLK_F8)), key_up(SDLK_F8), key_down(SDLK_F7), repeated(key_down(SDLK_F7)),
        key_up(SDLK_F7)},
       {pause, std::nullopt, std::nullopt, step, step, std::nullopt}},
      {"program keys are no host keys",
       {key_down(SDLK_RETURN), key_down(SDLK_TAB), key_down(SDLK_F1), text("x")},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
  // Repeats differ by key: F9 reports fast-forward on again and F7 steps again, while F8, F11 and
  // F12 give nothing until the next press. The text event in the last case must give nothing
  // although its data shares a union with the key fields.
  for (const auto& c : cases) {
    Events got;
    for (const SDL_Event& event : c.events) got.push_back(host_key_event(event));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace perudan::frontends
