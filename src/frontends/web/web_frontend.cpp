#include "frontends/web/web_frontend.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontends/common/frame_pacer.h"
#include "frontends/web/page_bridge.h"
#include "platform/machine/changed_area.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/screen_image.h"
#include "platform/machine/sjis.h"

namespace perudan::frontends {

namespace {

using machine::DirtyRect;
using machine::kScreenWidth;
using machine::Machine;

class WebFrontend final : public Frontend {
 public:
  explicit WebFrontend(const FrontendOptions& options) : pace_(options.pace), pacer_(options.pace) {
    pacer_.keep_to_clock();
  }

  // kbhit waits too: in the browser nothing but a key can change what the
  // program sees, so there is no reason to wake before one.
  void wait_for_key(Machine& machine) override {
    present(machine);
    page::set_state("waiting");
    while (machine.keys.empty()) {
      page::wait_for_input();
      take_input(machine);
    }
    page::set_state("running");
    pacer_.restart();
  }

  void poll_keys(Machine& machine) override { wait_for_key(machine); }

  // Between the frames the browser has the page: it draws, and the page
  // takes keys; only a shown frame gives it back, so a frame computed
  // without being shown costs no wake-up. The clock and F9 are calls into
  // JavaScript, too dear for every ball: they are read where the pacer
  // needs the time, and as fast as possible every kBallsPerLook balls (a
  // few microseconds of them, far within a frame).
  void frame_done(Machine& machine) override {
    if (!pacer_.needs_time() || (++balls_unseen_ < kBallsPerLook && (pace_ == 0 || pacer_.unpaced()))) {
      pacer_.ball_done(now_);
      return;
    }
    balls_unseen_ = 0;
    if (const bool held = page::fast_forward(); held != pacer_.unpaced()) pacer_.set_unpaced(held);
    now_ = PacerClock::now();
    const FrameStep step = pacer_.ball_done(now_);
    if (!step.present) return;
    present(machine);
    page::sleep_for(std::chrono::duration<double, std::milli>(step.wait_until - PacerClock::now()).count());
    take_input(machine);
  }

  void finish(Machine& machine) override { present(machine); }

 private:
  // Typed text arrives as UTF-8 and goes to the queue as Shift-JIS, as the
  // window's text events do; a break ends the run at once.
  void take_input(Machine& machine) {
    std::array<std::uint8_t, 4096> buffer;
    const int count = page::take_input(buffer.data(), static_cast<int>(buffer.size()));
    machine::type_keys(machine, machine::utf8_to_sjis(std::string_view(reinterpret_cast<const char*>(buffer.data()), count)));
  }

  // Composes what changed and puts it on the canvas: the changed cells and
  // the changed graphics (the readout and the new balls, far apart) each
  // as a rectangle of its own, unless one around both is no bigger.
  void present(Machine& machine) {
    DirtyRect cells = machine::changed_cells_area(machine), pixels = machine.dirty_pixels;
    if (!canvas_filled_) pixels.add_all();
    DirtyRect both = pixels;
    if (!cells.empty()) {
      both.add(cells.x0, cells.y0);
      both.add(cells.x1, cells.y1);
    }
    if (both.empty()) return;
    if (cells.empty() || pixels.empty() || pixel_count(both) <= pixel_count(cells) + pixel_count(pixels)) {
      put(machine, both);
    } else {
      put(machine, cells);
      put(machine, pixels);
    }
    machine.clear_dirty();
    canvas_filled_ = true;
  }

  static long pixel_count(const DirtyRect& r) { return static_cast<long>(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1); }

  // Composes `rect` (widened to whole cells) and puts it on the canvas.
  void put(const Machine& machine, const DirtyRect& rect) {
    const DirtyRect area = machine::compose_into(machine, image_, rect);
    const int width = area.x1 - area.x0 + 1, height = area.y1 - area.y0 + 1;
    rgba_.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = rgba_.data();
    for (int y = area.y0; y <= area.y1; ++y) {
      for (int x = area.x0; x <= area.x1; ++x) {
        const machine::Rgb pixel = image_.pixels[y * kScreenWidth + x];
        *out++ = pixel.r;
        *out++ = pixel.g;
        *out++ = pixel.b;
        *out++ = 0xFF;
      }
    }
    page::present(rgba_.data(), area.x0, area.y0, width, height);
  }

  static constexpr int kBallsPerLook = 16;
  int pace_;
  FramePacer pacer_;
  PacerClock::time_point now_{};  // when the clock was last read
  int balls_unseen_ = 0;          // balls since then, as fast as possible
  machine::Image image_;             // the screen as last composed
  std::vector<std::uint8_t> rgba_;  // staging for the canvas
  bool canvas_filled_ = false;
};

}  // namespace

std::unique_ptr<Frontend> make_web_frontend(const FrontendOptions& options) {
  return std::make_unique<WebFrontend>(options);
}

}  // namespace perudan::frontends
