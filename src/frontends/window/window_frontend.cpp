#include "frontends/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "frontends/common/flight_clock.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/screenshot_key.h"
#include "frontends/window/window_canvas.h"
#include "frontends/window/window_display.h"
#include "frontends/window/window_fit.h"
#include "frontends/window/window_keys.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/run_end.h"

namespace perudan::frontends {

namespace {

using machine::Machine;

using Clock = PacerClock;
// Longest a kbhit waits for input. A key ends the wait at once, so this
// only sets how often an idle loop around kbhit wakes.
constexpr int kPollWaitMs = 50;
// The text cursor is on and off for this long each, about twice a second.
constexpr auto kBlinkHalf = std::chrono::milliseconds(250);

constexpr char kTitle[] = "perudan \xE2\x80\x94 \xE3\x83\x9A\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xB3";  // "perudan — ペルダン"
constexpr char kHostKeyHint[] = "F9 fast-forward \xC2\xB7 F11 fullscreen \xC2\xB7 F12 screenshot";  // "·"
constexpr char kFarewellHint[] = "press a key or click to close";

std::string too_big_message(int scale, PixelAspect aspect, const SDL_Rect& display) {
  const int fitting = fitting_scale(display.w, display.h, aspect);
  return "perudan: --scale=" + std::to_string(scale) + " needs a " + std::to_string(scaled_width(scale)) + " x " +
         std::to_string(scaled_height(scale, aspect)) + " window, larger than the " + std::to_string(display.w) +
         " x " + std::to_string(display.h) + " display" +
         (fitting > 0 ? " (--scale=" + std::to_string(fitting) + " fits)" : " (leave --scale out)");
}

class WindowFrontend final : public Frontend {
 public:
  explicit WindowFrontend(const FrontendOptions& options) : options_(options), pacer_(options.pace, options.pace_real),
        flight_clock_(options.pace_real) {}
  ~WindowFrontend() override { close(); }
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  bool open(std::string* error) {
    // A classroom machine left on the title screen may still blank, and a
    // desktop compositor stays on for an ordinary window.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Only the display the environment names: when it does not answer, SDL
    // would go on to drivers that show nothing. SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, display_drivers().c_str());
    // SIGINT and SIGTERM end the process by that signal, as in the other
    // front-ends, instead of becoming a quit event and status 130.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      *error = "perudan: cannot open a window: no display answers at " + display_names() + " (" + SDL_GetError() + ")";
      return false;
    }
    sdl_started_ = true;
    int scale = options_.scale;
    SDL_Rect display;
    if (scale > 0 && SDL_GetDisplayBounds(0, &display) == 0 &&
        (scaled_width(scale) > display.w || scaled_height(scale, options_.aspect) > display.h)) {
      *error = too_big_message(scale, options_.aspect, display);
      close();
      return false;
    }
    if (scale <= 0) {
      SDL_Rect usable;
      scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? fitting_scale(usable.w, usable.h, options_.aspect) : 1;
      scale = std::max(scale, 1);
    }
    window_ = SDL_CreateWindow(title(kHostKeyHint).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               scaled_width(scale), scaled_height(scale, options_.aspect), SDL_WINDOW_RESIZABLE);
    if (!window_) {
      *error = std::string("perudan: cannot open a window: ") + SDL_GetError();
      close();
      return false;
    }
    if (!canvas_.open(window_, options_.aspect, error)) {
      close();
      return false;
    }
    SDL_StartTextInput();
    return true;
  }

  void wait_for_key(Machine& machine) override {
    pacer_.restart();
    present(machine);
    while (machine.keys.empty()) {
      SDL_Event event;
      if (machine.awaiting_line) {
        if (SDL_WaitEventTimeout(&event, until_blink_ms())) handle(event, machine);
      } else {
        if (!SDL_WaitEvent(&event)) lost_events();
        handle(event, machine);
      }
      handle_pending(machine);
      present(machine);
    }
  }

  void poll_keys(Machine& machine) override {
    pacer_.restart();
    present(machine);
    handle_pending(machine);
    if (!machine.keys.empty()) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kPollWaitMs)) {
      handle(event, machine);
      handle_pending(machine);
    }
    present(machine);
  }

  void frame_done(Machine& machine) override {
    const FrameStep step = pace_ball(pacer_, flight_clock_, Clock::now());
    handle_pending(machine);
    if (step.present) present(machine);
    handle_until(step.wait_until, machine);
  }

  // The old machine restored nothing at exit: what the program left on
  // the screen (the farewell, a fault's message) stays until the user
  // dismisses it. A run the window itself ended (Ctrl-C, closed) goes at once.
  void finish(Machine& machine) override {
    if (canvas_.is_open()) {
      canvas_.invalidate();
      canvas_.present(machine, false);
      if (!ended_by_window_) show_until_dismissed(machine);
    }
    close();
  }

 private:
  static std::string title(const std::string& status) { return std::string(kTitle) + " \xE2\x80\x94 " + status; }

  void close() {
    canvas_.close();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
  }

  [[noreturn]] void end_run(int status, const std::string& message = "") {
    ended_by_window_ = true;
    machine::end_run(status, message);
  }

  [[noreturn]] void lost_events() {
    end_run(1, std::string("perudan: the window stopped delivering events: ") + SDL_GetError());
  }

  void present(Machine& machine) { canvas_.present(machine, cursor_on()); }

  bool cursor_on() const { return (Clock::now() - blink_start_) / kBlinkHalf % 2 == 0; }

  int until_blink_ms() const {
    const auto since = Clock::now() - blink_start_;
    const auto left = kBlinkHalf - since % kBlinkHalf;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

  // Returns true for a host key, which the program never sees.
  bool handle_host_key(const SDL_Event& event, const Machine& machine) {
    const std::optional<HostKeyEvent> host = host_key_event(event);
    if (!host) return false;
    switch (host->key) {
      case HostKey::kFastForward:
        set_fast_forward(host->pressed);
        break;
      case HostKey::kFullscreen:
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        canvas_.invalidate();
        break;
      case HostKey::kScreenshot: {
        const std::string line = save_screenshot(machine, options_.screenshot_dir);
        std::cerr << line << '\n';
        SDL_SetWindowTitle(window_, title(line.substr(line.find(' ') + 1)).c_str());
        break;
      }
    }
    return true;
  }

  void handle(const SDL_Event& event, Machine& machine) {
    if (event.type == SDL_QUIT) end_run(machine::kStatusBreak);
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) end_run(machine::kStatusBreak);
      // The release of a held key goes to another window.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) set_fast_forward(false);
      canvas_.invalidate();  // shown, exposed, resized, ...: draw again to be safe
    }
    if (event.type == SDL_KEYDOWN) blink_start_ = Clock::now();  // the cursor stays on while typing
    const bool host_key = handle_host_key(event, machine);
    const ConsoleInput input = console_input(event, previous_event_);
    previous_event_ = event;
    if (host_key) return;
    // A typed break ends the run at once, and the window with it.
    if (input.bytes.find(static_cast<char>(machine::kBreak)) != std::string::npos) ended_by_window_ = true;
    machine::type_keys(machine, input.bytes);
  }

  // Held F9: the flight unpaced, as the pacer's "as fast as possible".
  void set_fast_forward(bool on) {
    if (on == fast_forward_) return;
    fast_forward_ = on;
    pacer_.set_unpaced(on);
  }

  void handle_pending(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, machine);
  }

  // Handles events as they come until `deadline`, showing what they
  // change, sleeping in between; at once when fast-forward starts.
  void handle_until(Clock::time_point deadline, Machine& machine) {
    for (;;) {
      const Clock::duration left = deadline - Clock::now();
      if (left <= Clock::duration::zero() || fast_forward_) return;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
        handle(event, machine);
        handle_pending(machine);
      }
      present(machine);
    }
  }

  // Until a key press, a click or closing; the host keys still work (a
  // screenshot of the farewell, fullscreen).
  void show_until_dismissed(Machine& machine) {
    SDL_SetWindowTitle(window_, title(kFarewellHint).c_str());
    for (;;) {
      SDL_Event event;
      if (!SDL_WaitEvent(&event)) return;
      if (event.type == SDL_QUIT || event.type == SDL_MOUSEBUTTONDOWN) return;
      if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        canvas_.invalidate();
      }
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        const std::optional<HostKeyEvent> host = host_key_event(event);
        if (!host) return;
        if (host->key != HostKey::kFastForward) handle_host_key(event, machine);
      }
      canvas_.present(machine, false);
    }
  }

  FrontendOptions options_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  WindowCanvas canvas_;
  SDL_Event previous_event_{};
  bool ended_by_window_ = false;
  bool fast_forward_ = false;  // F9 held
  bool fullscreen_ = false;
  Clock::time_point blink_start_ = Clock::now();
  FramePacer pacer_;
  FlightClock flight_clock_;
};

}  // namespace

std::unique_ptr<Frontend> make_window_frontend(const FrontendOptions& options, std::string* error) {
  if (!window_display_available()) {
    *error = "perudan: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  auto frontend = std::make_unique<WindowFrontend>(options);
  if (!frontend->open(error)) return nullptr;
  return frontend;
}

}  // namespace perudan::frontends
