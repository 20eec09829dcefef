#include "frontends/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "frontends/common/paced_loop.h"
#include "frontends/common/trail.h"
#include "frontends/window/window_canvas.h"
#include "frontends/window/window_display.h"
#include "frontends/window/window_fit.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_locale.h"
#include "frontends/window/window_title.h"
#include "frontends/window/window_x_errors.h"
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
// Longest the window waits at its start for the window manager to tell
// its frame (only a display without one waits that long).
constexpr Uint64 kFrameWaitMs = 100;

constexpr char kTitle[] = "perudan \xE2\x80\x94 \xE3\x83\x9A\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xB3";  // "perudan — ペルダン"
constexpr char kHostKeyHint[] =
    "F8 pause \xC2\xB7 F9 fast-forward \xC2\xB7 F11 fullscreen \xC2\xB7 F12 screenshot";  // "·"
constexpr char kPausedHint[] = "paused \xC2\xB7 F8 go on \xC2\xB7 F7 one ball";
constexpr char kFarewellHint[] = "press a key or click to close";

std::string too_big_message(int scale, PixelAspect aspect, const SDL_Rect& usable) {
  const int fitting = fitting_scale(usable.w, usable.h, aspect);
  return "perudan: --scale=" + std::to_string(scale) + " needs a " + std::to_string(scaled_width(scale)) + " x " +
         std::to_string(scaled_height(scale, aspect)) + " window, larger than the " + std::to_string(usable.w) +
         " x " + std::to_string(usable.h) + " usable area of the display" +
         (fitting > 0 ? " (--scale=" + std::to_string(fitting) + " fits)" : " (leave --scale out)");
}

// The display's area that panels and docks leave to windows.
SDL_Rect usable_area() {
  SDL_Rect area{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) area = SDL_Rect{0, 0, 0, 0};
  return area;
}

struct Frame {
  int top = 0, left = 0, bottom = 0, right = 0;  // the window manager's decorations, in pixels
};

class WindowFrontend final : public PacedFrontend {
 public:
  explicit WindowFrontend(const FrontendOptions& options)
      : PacedFrontend(options, std::chrono::milliseconds(kPollWaitMs)), options_(options.window) {}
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
    // The window's own surface, not one a GPU renderer emulates and would
    // present whole: only the parts that changed go to the display.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    use_utf8_character_locale();
    ignore_late_wakeup_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      *error = "perudan: cannot open a window: no display answers at " + display_names() + " (" + SDL_GetError() + ")";
      return false;
    }
    sdl_started_ = true;
    const SDL_Rect usable = usable_area();
    const int scale = options_.scale;
    if (scale > 0 && usable.w > 0 &&
        (scaled_width(scale) > usable.w || scaled_height(scale, options_.aspect) > usable.h)) {
      *error = too_big_message(scale, options_.aspect, usable);
      close();
      return false;
    }
    // The frame is known only once the window manager has the window: by
    // default the window opens at the whole factor for the usable area,
    // then settles in the room its frame leaves.
    const WindowSize size = scale > 0 ? WindowSize{scaled_width(scale), scaled_height(scale, options_.aspect)}
                                      : default_window_size(usable.w, usable.h, options_.aspect);
    // Hidden until it has its title: it appears once, as it stays.
    window_ = SDL_CreateWindow("perudan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(size.width, 1),
                               std::max(size.height, 1), SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      *error = std::string("perudan: cannot open a window: ") + SDL_GetError();
      close();
      return false;
    }
    if (!canvas_.open(window_, options_.aspect, error)) {
      close();
      return false;
    }
    set_window_title(window_, title(kHostKeyHint));
    SDL_ShowWindow(window_);
    if (usable.w > 0) settle(usable, /*shrink=*/scale <= 0);
    SDL_StartTextInput();
    return true;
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

  // The window manager tells the frame's size once it has framed the
  // window, a moment after it appears; without one the frame stays 0.
  Frame window_frame() {
    Frame frame;
    const Uint64 deadline = SDL_GetTicks64() + kFrameWaitMs;
    for (;;) {
      SDL_PumpEvents();
      if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return Frame{};
      if (frame.top || frame.left || frame.bottom || frame.right || SDL_GetTicks64() >= deadline) return frame;
      SDL_Delay(5);
    }
  }

  // Centres the window and its frame in the usable area; with `shrink`
  // (the default scale) first makes it the size for the room the frame
  // leaves, and shrinks it again where the window manager still puts part
  // of it off that area.
  void settle(const SDL_Rect& usable, bool shrink) {
    const Frame frame = window_frame();
    const int room_width = usable.w - frame.left - frame.right, room_height = usable.h - frame.top - frame.bottom;
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    if (shrink) {
      const WindowSize fitting = default_window_size(room_width, room_height, options_.aspect);
      if (fitting.width > 0 && fitting.height > 0 && fitting != size) {
        size = fitting;
        SDL_SetWindowSize(window_, size.width, size.height);
      }
    }
    SDL_SetWindowPosition(window_, usable.x + frame.left + std::max(0, (room_width - size.width) / 2),
                          usable.y + frame.top + std::max(0, (room_height - size.height) / 2));
    if (!shrink) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const WindowSize room{usable.x + usable.w - frame.right - std::max(x, usable.x + frame.left),
                          usable.y + usable.h - frame.bottom - std::max(y, usable.y + frame.top)};
    const WindowSize shrunk = shrunk_window_size(room.width, room.height, options_.aspect, size);
    if (shrunk != size && shrunk.width > 0 && shrunk.height > 0) SDL_SetWindowSize(window_, shrunk.width, shrunk.height);
  }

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

  void present(Machine& machine) override { canvas_.present(machine, cursor_on()); }

  // Handles the events that came; when none did, waits for one until the
  // deadline (none: as long as it takes; while a line is typed, until the
  // cursor blinks). Whatever happened may change what the window shows
  // (an exposure, the cursor), so it is presented again, unless no time
  // was left to wait.
  bool wait_for_input(Machine& machine, std::optional<Clock::time_point> deadline) override {
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
      handle(event, machine);
      handle_pending(machine);
      return true;
    }
    int timeout_ms = -1;
    if (deadline)
      timeout_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count(), 0));
    if (machine.awaiting_line) timeout_ms = timeout_ms < 0 ? until_blink_ms() : std::min(timeout_ms, until_blink_ms());
    if (timeout_ms == 0) return false;
    if (timeout_ms < 0) {
      if (!SDL_WaitEvent(&event)) lost_events();
      handle(event, machine);
    } else if (SDL_WaitEventTimeout(&event, timeout_ms)) {
      handle(event, machine);
    }
    handle_pending(machine);
    return true;
  }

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
        fast_forward(host->pressed);
        break;
      case HostKey::kPause:
        toggle_pause();
        break;
      case HostKey::kStep:
        step();
        break;
      case HostKey::kFullscreen:
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        canvas_.invalidate();
        break;
      case HostKey::kScreenshot: {
        const std::string line = screenshot(machine);
        std::cerr << line << '\n';
        set_window_title(window_, title(line.substr(line.find(' ') + 1)));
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
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) fast_forward(false);
      canvas_.invalidate();  // shown, exposed, resized, ...: draw again to be safe
    }
    if (event.type == SDL_KEYDOWN) blink_start_ = Clock::now();  // the cursor stays on while typing
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) probe(event.button.x, event.button.y);
    const bool host_key = handle_host_key(event, machine);
    const ConsoleInput input = console_input(event, previous_event_);
    previous_event_ = event;
    if (host_key) return;
    // A typed break ends the run at once, and the window with it.
    if (input.bytes.find(static_cast<char>(machine::kBreak)) != std::string::npos) ended_by_window_ = true;
    machine::type_keys(machine, input.bytes);
  }

  void handle_pending(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, machine);
  }

  // A click on a ball of the trail puts its readout in the title; a click
  // elsewhere gives the title its keys back. SDL gives the click in window
  // units, the placement is in the surface's pixels.
  void probe(int x, int y) {
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    const ScreenPlacement& p = canvas_.placement();
    if (window_width <= 0 || window_height <= 0 || p.width <= 0 || p.height <= 0) return;
    const double surface_x = (x + 0.5) * canvas_.surface_width() / window_width;
    const double surface_y = (y + 0.5) * canvas_.surface_height() / window_height;
    const int ball = trail_.nearest((surface_x - p.x) * machine::kScreenWidth / p.width,
                                    (surface_y - p.y) * machine::kScreenHeight / p.height);
    if (ball >= 0)
      set_window_title(window_, title(probe_line(trail_.balls()[ball])));
    else
      set_window_title(window_, title(paused() ? kPausedHint : kHostKeyHint));
  }

  void paused_changed(bool paused) override { set_window_title(window_, title(paused ? kPausedHint : kHostKeyHint)); }

  // Until a key press, a click or closing; the host keys still work (a
  // screenshot of the farewell, fullscreen).
  void show_until_dismissed(Machine& machine) {
    set_window_title(window_, title(kFarewellHint));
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

  WindowOptions options_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  WindowCanvas canvas_;
  SDL_Event previous_event_{};
  bool ended_by_window_ = false;
  bool fullscreen_ = false;
  Clock::time_point blink_start_ = Clock::now();
  Trail trail_;
  flight_log::ScopedListener trailing_{trail_};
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
