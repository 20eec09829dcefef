#include "frontends/web/web_frontend.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/flight_clock.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/screen_text.h"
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
  explicit WebFrontend(const FrontendOptions& options)
      : pacer_(options.pace, options.pace_real), flight_clock_(options.pace_real) {
    pacer_.keep_to_clock();
  }

  void wait_for_key(Machine& machine) override { wait(machine, false); }

  // kbhit waits too: in the browser nothing but a key can change what the
  // program sees, so there is no reason to wake before one. The program
  // asks it only where any key will do, so a tap on the screen is one.
  void poll_keys(Machine& machine) override { wait(machine, true); }

  // Between the frames the browser has the page: it draws, and the page
  // takes keys; only a shown frame gives it back, so a frame computed
  // without being shown costs no wake-up.
  void frame_done(Machine& machine) override {
    if (const bool held = page::fast_forward(); held != pacer_.unpaced()) pacer_.set_unpaced(held);
    const PacerClock::time_point now = PacerClock::now();
    const FrameStep step = pace_ball(pacer_, flight_clock_, now);
    // In real time a ball may wait for its time without a frame being due:
    // it is shown as the wait starts.
    if (!step.present && step.wait_until <= now) return;
    present(machine);
    page::sleep_for(std::chrono::duration<double, std::milli>(step.wait_until - PacerClock::now()).count());
    take_input(machine);
  }

  void finish(Machine& machine) override {
    present(machine);
    show_text(machine);
  }

 private:
  void wait(Machine& machine, bool any_key) {
    present(machine);
    show_text(machine);
    page::set_any_key(any_key);
    page::set_state("waiting");
    while (machine.keys.empty()) {
      page::wait_for_input();
      take_input(machine);
    }
    page::set_any_key(false);
    page::set_state("running");
    pacer_.restart();
  }

  // Typed text arrives as UTF-8 and goes to the queue as Shift-JIS, as the
  // window's text events do; a break ends the run at once.
  void take_input(Machine& machine) {
    std::array<std::uint8_t, 4096> buffer;
    const int count = page::take_input(buffer.data(), static_cast<int>(buffer.size()));
    machine::type_keys(machine, machine::utf8_to_sjis(std::string_view(reinterpret_cast<const char*>(buffer.data()), count)));
  }

  // The text copy beside the canvas, for screen readers: read at the
  // program's waits and its end only, never during a flight.
  static void show_text(const Machine& machine) {
    const ScreenText text = read_screen_text(machine);
    std::string rows;
    for (const std::string& row : text.rows) rows += row + '\n';
    rows.pop_back();
    std::vector<int> spans;
    for (const TextSpan& span : text.highlights) spans.insert(spans.end(), {span.row, span.first, span.end});
    page::show_text(rows, spans.data(), static_cast<int>(text.highlights.size()), text.input_row, text.input_at);
  }

  // Composes what changed and puts it on the canvas.
  void present(Machine& machine) {
    DirtyRect area = machine::changed_area(machine);
    if (!canvas_filled_) area.add_all();
    if (area.empty()) return;
    area = machine::compose_into(machine, image_, area);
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
    machine.clear_dirty();
    canvas_filled_ = true;
  }

  FramePacer pacer_;
  FlightClock flight_clock_;
  machine::Image image_;             // the screen as last composed
  std::vector<std::uint8_t> rgba_;  // staging for the canvas
  bool canvas_filled_ = false;
};

}  // namespace

std::unique_ptr<Frontend> make_web_frontend(const FrontendOptions& options) {
  return std::make_unique<WebFrontend>(options);
}

}  // namespace perudan::frontends
