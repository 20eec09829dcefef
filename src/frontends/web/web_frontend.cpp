#include "frontends/web/web_frontend.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/paced_loop.h"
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

class WebFrontend final : public PacedFrontend {
 public:
  // kbhit waits for a key: in the browser nothing but a key can change
  // what the program sees, so there is no reason to wake before one.
  explicit WebFrontend(const FrontendOptions& options) : PacedFrontend(options, std::nullopt) { keep_frames_to_clock(); }

  void finish(Machine& machine) override {
    put_changes(machine);
    show_text(machine);
  }

 private:
  // The program asks kbhit only where any key will do: a tap on the
  // screen is one there.
  void waiting(bool now, bool any_key) override {
    page::set_any_key(any_key);
    page::set_state(now ? "waiting" : "running");
  }

  // Between the display's frames the browser has the page, and what
  // changed goes on the canvas only as the program gives it back: once for
  // each frame the browser shows, however many balls went into it. A paced
  // flight waits for the frame before which its next ball is due, its
  // balls so far shown with the frame it has waited for; a ball due before
  // the next frame is drawn at once, for that frame too. So the program
  // wakes once a frame, whatever the balls' times. Unpaced, only a frame
  // due gives the page back, so a frame computed without being shown costs
  // no wake-up. F9 is the page's to tell, and so are F8 and F7 (waking a
  // held flight's wait).
  bool wait_for_input(Machine& machine, std::optional<PacerClock::time_point> deadline) override {
    if (deadline) {
      const double ms = std::chrono::duration<double, std::milli>(*deadline - PacerClock::now()).count();
      if (ms > 0 && ms > page::until_next_frame()) {
        put_changes(machine);
        page::sleep_for(ms);
      } else if (ms <= 0 && frame_due_) {
        put_changes(machine);
        page::sleep_for(0);
      }
      frame_due_ = false;
      if (const bool held = page::fast_forward(); held != fast_forwarding()) fast_forward(held);
    } else {
      put_changes(machine);
      show_text(machine);  // a wait for a key or a line, the screen shown
      page::wait_for_input();
    }
    take_input(machine);
    for (const char key : page::take_host_keys()) key == 'P' ? toggle_pause() : step();
    return false;
  }

  PacerClock::time_point seen_at() const override {
    const PacerClock::time_point now = PacerClock::now();
    return now + std::chrono::duration_cast<PacerClock::duration>(
                     std::chrono::duration<double, std::milli>(page::until_next_frame()));
  }

  void paused_changed(bool paused) override { page::set_paused(paused); }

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

  // A frame is due: shown when the browser next has the page.
  void present(Machine& /*machine*/) override { frame_due_ = true; }

  // Composes what changed and puts it on the canvas: the changed cells and
  // the changed graphics (the readout and the new balls, far apart) each
  // as a rectangle of its own, unless one around both is no bigger.
  void put_changes(Machine& machine) {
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

  // Composes `rect` (widened to whole cells) in the canvas's own pixel
  // format and puts it on the canvas from the composed screen's rows.
  void put(const Machine& machine, const DirtyRect& rect) {
    const DirtyRect area = machine::compose_into(machine, image_, rect);
    page::present(reinterpret_cast<const std::uint8_t*>(&image_.pixels[area.y0 * kScreenWidth]), area.x0, area.y0,
                  area.x1 - area.x0 + 1, area.y1 - area.y0 + 1);
  }

  machine::RgbaImage image_;  // the screen as last composed
  bool canvas_filled_ = false;
  bool frame_due_ = false;  // since the last wait
};

}  // namespace

std::unique_ptr<Frontend> make_web_frontend(const FrontendOptions& options) {
  return std::make_unique<WebFrontend>(options);
}

}  // namespace perudan::frontends
