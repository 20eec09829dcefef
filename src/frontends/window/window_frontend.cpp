#include "frontends/window/window_frontend.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "frontends/common/frame_pacer.h"
#include "frontends/window/window_display.h"
#include "frontends/window/window_fit.h"
#include "frontends/window/window_keys.h"
#include "platform/machine/changed_area.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/run_end.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

namespace {

using machine::DirtyRect;
using machine::kScreenHeight;
using machine::kScreenWidth;
using machine::Machine;

using Clock = PacerClock;
// Longest a kbhit waits for input. A key ends the wait at once, so this
// only sets how often an idle loop around kbhit wakes.
constexpr int kPollWaitMs = 50;

constexpr char kTitle[] = "perudan \xE2\x80\x94 \xE3\x83\x9A\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xB3";  // "perudan — ペルダン"

std::uint32_t argb(machine::Rgb c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; }

class WindowFrontend final : public Frontend {
 public:
  explicit WindowFrontend(const FrontendOptions& options) : options_(options), pacer_(options.pace) {}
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
    if (scale <= 0) {
      SDL_Rect usable;
      scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? fitting_scale(usable.w, usable.h) : 1;
    }
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                               kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) return fail(error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return fail(error);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
    if (!texture_) return fail(error);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    return true;
  }

  void wait_for_key(Machine& machine) override {
    present(machine);
    while (machine.keys.empty()) {
      SDL_Event event;
      if (!SDL_WaitEvent(&event)) lost_events();
      handle(event, machine);
      handle_pending(machine);
      present(machine);
    }
  }

  void poll_keys(Machine& machine) override {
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
    const FrameStep step = pacer_.ball_done(Clock::now());
    handle_pending(machine);
    if (step.present) present(machine);
    handle_until(step.wait_until, machine);
  }

  void finish(Machine& machine) override {
    if (renderer_) {
      stale_ = true;
      present(machine);
    }
    close();
  }

 private:
  bool fail(std::string* error) {
    *error = std::string("perudan: cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }

  void close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
  }

  [[noreturn]] void lost_events() {
    machine::end_run(1, std::string("perudan: the window stopped delivering events: ") + SDL_GetError());
  }

  void handle(const SDL_Event& event, Machine& machine) {
    if (event.type == SDL_QUIT) machine::end_run(machine::kStatusBreak);
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) machine::end_run(machine::kStatusBreak);
      stale_ = true;  // shown, exposed, resized, ...: draw again to be safe
    }
    const ConsoleInput input = console_input(event, previous_event_);
    previous_event_ = event;
    machine::type_keys(machine, input.bytes);
  }

  void handle_pending(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, machine);
  }

  // Handles events as they come until `deadline`, showing what they
  // change, sleeping in between.
  void handle_until(Clock::time_point deadline, Machine& machine) {
    for (;;) {
      const Clock::duration left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
        handle(event, machine);
        handle_pending(machine);
      }
      present(machine);
    }
  }

  // Takes the machine's changes into the texture, and draws the window if
  // anything changed there or in the window.
  void present(Machine& machine) {
    DirtyRect area = machine::changed_area(machine);
    if (!texture_filled_) area.add_all();
    if (!area.empty()) {
      upload(machine::compose_into(machine, image_, area));
      machine.clear_dirty();
      texture_filled_ = true;
      stale_ = true;
    }
    if (!stale_) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const ScreenPlacement placement = letterbox(width, height);
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    stale_ = false;
  }

  void upload(const DirtyRect& area) {
    const int width = area.x1 - area.x0 + 1, height = area.y1 - area.y0 + 1;
    argb_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        argb_[y * width + x] = argb(image_.pixels[(area.y0 + y) * kScreenWidth + area.x0 + x]);
    const SDL_Rect rect{area.x0, area.y0, width, height};
    SDL_UpdateTexture(texture_, &rect, argb_.data(), width * static_cast<int>(sizeof(std::uint32_t)));
  }

  FrontendOptions options_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  machine::Image image_;          // the screen as last composed
  std::vector<std::uint32_t> argb_;  // staging for texture uploads
  bool texture_filled_ = false;
  bool stale_ = true;  // the window does not show the texture yet
  SDL_Event previous_event_{};
  FramePacer pacer_;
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
