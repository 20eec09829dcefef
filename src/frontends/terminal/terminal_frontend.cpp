#include "frontends/terminal/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

extern char** environ;

#include "frontends/common/flight_clock.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/screenshot_key.h"
#include "frontends/terminal/frame_composer.h"
#include "frontends/terminal/frame_writer.h"
#include "frontends/terminal/graphics_cells.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/pixel_screen.h"
#include "frontends/terminal/terminal_addressing.h"
#include "frontends/terminal/terminal_cursor.h"
#include "frontends/terminal/terminal_detection.h"
#include "frontends/terminal/terminal_query.h"
#include "frontends/terminal/terminal_session.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/run_end.h"

namespace perudan::frontends {

namespace {

using Clock = PacerClock;
using machine::Machine;

// kbhit's loop on the Title screen wakes ten times a second at most.
constexpr auto kPollWait = std::chrono::milliseconds(100);
// Taken for a forced pixel format when the terminal tells no cell size.
constexpr CellSize kAssumedCell{machine::kCellWidth, machine::kCellHeight};

// How the terminal was found at start-up.
struct TerminalFindings {
  TerminalFormat format = TerminalFormat::kSymbols;
  TerminalAnswers answers;
  bool asked = false;       // the queries went out
  std::string early_bytes;  // typed while the queries were answered
};

class TerminalFrontend : public Frontend {
 public:
  TerminalFrontend(std::unique_ptr<TerminalSession> session, const FrontendOptions& options, ColourMode mode,
                   const TerminalFindings& findings)
      : session_(std::move(session)),
        screenshot_dir_(options.screenshot_dir),
        answers_(findings.answers),
        graphics_(options.terminal_symbols),
        writer_(mode),
        pacer_(options.pace, options.pace_real),
        flight_clock_(options.pace_real) {
    if (findings.format != TerminalFormat::kSymbols) pixels_.emplace(findings.format, environ);
    // The answers may still be on their way: the decoder consumes them.
    if (findings.asked && !findings.answers.attributes) decoder_.expect_reply();
    last_byte_ = Clock::now();
    for (const char byte : findings.early_bytes) decoder_.feed(static_cast<std::uint8_t>(byte), &early_keys_);
    read_size();
  }

  ~TerminalFrontend() override {
    session_->close("\x1b[0m\x1b[25;1H\r\n");
    std::cerr << held_messages_ << std::flush;
  }

  void wait_for_key(Machine& machine) override {
    flight_over();
    present(machine);
    while (machine.keys.empty()) wait_and_present(machine, std::nullopt);
  }

  void poll_keys(Machine& machine) override {
    flight_over();
    present(machine);
    const Clock::time_point deadline = Clock::now() + kPollWait;
    while (machine.keys.empty() && Clock::now() < deadline) wait_and_present(machine, deadline);
  }

  void frame_done(Machine& machine) override {
    const FrameStep step = pace_ball(pacer_, flight_clock_, Clock::now());
    if (step.present) present(machine);
    do wait_and_present(machine, step.wait_until);
    while (Clock::now() < step.wait_until);
  }

  void finish(Machine& machine) override {
    std::string last = "\x1b[0m";
    if (fits()) {
      draw(machine, /*report_errors=*/false);
      last += pixels_ ? pixel_ending(machine) : symbol_ending();
    } else {
      last += "\r\n";
    }
    session_->close(last);
  }

 private:
  bool fits() const { return columns_ >= machine::kTextColumns && rows_ >= machine::kTextRows; }

  // The cursor below the last text, where the shell's prompt goes.
  std::string symbol_ending() const {
    const int row = last_text_row(shown_, graphics_.cells());
    std::string last = row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + "H\r\n";
    // Below the farewell only black is left: hand it back in the shell's colours.
    const bool all_black = std::all_of(shown_.begin() + cell_index(row, 0), shown_.end(),
                                       [](const TerminalCell& c) { return c == TerminalCell{}; });
    if (all_black) last += "\x1b[J";
    return last;
  }

  // As symbol_ending, on the picture's rows; below the picture when
  // graphics stand under the last text.
  std::string pixel_ending(const Machine& machine) const {
    const CellGrid none{};
    const int row = last_text_row(compose_frame(machine, none), none);
    const bool all_black = std::all_of(machine.pixels.begin() + row * machine::kCellHeight * machine::kScreenWidth,
                                       machine.pixels.end(), [](std::uint8_t p) { return p == 0; });
    const int picture_rows = pixels_->layout().rows;
    if (!all_black) return "\x1b[" + std::to_string(picture_rows) + "H\r\n";
    if (row == 0) return "\x1b[H\x1b[J";
    const int below = (row * picture_rows + machine::kTextRows - 1) / machine::kTextRows;
    return "\x1b[" + std::to_string(below) + "H\r\n\x1b[J";
  }

  void read_size() {
    winsize size{};
    // A terminal that does not tell its size is taken at its word.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      size = winsize{};
      columns_ = machine::kTextColumns;
      rows_ = machine::kTextRows;
    } else {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    }
    if (!pixels_) return;
    CellSize cell = cell_size(columns_, rows_, size.ws_xpixel, size.ws_ypixel, answers_);
    if (cell.width == 0) cell = kAssumedCell;
    pixels_->set_layout(fit_picture(columns_, rows_, cell.width, cell.height, pixels_->spare_rows()));
  }

  // Shows the machine; in a terminal too small for it, asks for room and
  // waits (keys still queue, Ctrl-C still ends the run) until it grows.
  void present(Machine& machine) {
    for (;;) {
      if (session_->take_resize()) resized_ = true;
      if (resized_) {
        resized_ = false;
        read_size();
        writer_.forget();
        picture_current_ = false;
        asked_for_room_ = false;
      }
      if (fits()) break;
      if (!asked_for_room_) {
        const std::string message = "perudan needs 80 x 25 or more; this terminal is " + std::to_string(columns_) +
                                    " x " + std::to_string(rows_) + ".";
        write_all("\x1b[0m\x1b[H\x1b[2J" + message.substr(0, static_cast<std::size_t>(columns_)), true);
        cursor_.forget();
        asked_for_room_ = true;
      }
      wait_for_input(machine, std::nullopt);
    }
    const bool frame_written = draw(machine, true);
    // The cursor stands on the 80 x 25 grid of the symbols; a picture in
    // pixels is not on the terminal's grid, and the cursor stays hidden.
    const std::string cursor = pixels_ ? std::string() : cursor_.update(machine, frame_written);
    if (!cursor.empty()) {
      writer_.cursor_moved();
      write_all(cursor, true);
    }
  }

  // Returns whether anything was written.
  bool draw(Machine& machine, bool report_errors) {
    if (pixels_) {
      if (picture_current_ && !machine.any_dirty_cell && machine.dirty_pixels.empty()) return false;
      const std::string bytes = pixels_->update(machine);
      machine.clear_dirty();
      picture_current_ = true;
      write_all(bytes, report_errors);
      return !bytes.empty();
    }
    if (!graphics_primed_) {
      machine::DirtyRect all;
      all.add_all();
      graphics_.update(machine, all);
      graphics_primed_ = true;
    } else if (picture_current_ && !machine.any_dirty_cell && machine.dirty_pixels.empty()) {
      return false;
    } else {
      graphics_.update(machine, machine.dirty_pixels);
    }
    shown_ = compose_frame(machine, graphics_.cells());
    machine.clear_dirty();
    picture_current_ = true;
    const std::string bytes = writer_.update(shown_);
    write_all(bytes, report_errors);
    return !bytes.empty();
  }

  void wait_and_present(Machine& machine, std::optional<Clock::time_point> deadline) {
    wait_for_input(machine, deadline);
    if (resized_) present(machine);
  }

  // One wait for input, a resize or the deadline (none: no limit). Keys go
  // to the machine's queue; Ctrl-C and a closed terminal end the run.
  void wait_for_input(Machine& machine, std::optional<Clock::time_point> deadline) {
    const std::chrono::milliseconds escape_timeout(decoder_.timeout_ms());
    if (decoder_.waiting()) {
      const Clock::time_point escape_deadline = last_byte_ + escape_timeout;
      if (!deadline || escape_deadline < *deadline) deadline = escape_deadline;
    }
    int timeout_ms = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {session_->resize_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) machine::end_run(1, std::string("perudan: cannot wait for the terminal: ") + std::strerror(errno));
    std::string keys = std::move(early_keys_);
    early_keys_.clear();
    if (ready > 0 && (fds[1].revents & POLLIN) && session_->take_resize()) resized_ = true;
    if (ready > 0 && fds[0].revents) read_keys(&keys);
    if (decoder_.waiting() && Clock::now() - last_byte_ >= escape_timeout) decoder_.timeout(&keys);
    machine::type_keys(machine, keys);
    for (const HostKey key : decoder_.take_host_keys()) act_on(key, machine);
  }

  // No key releases reach a terminal: fast-forward is a toggle, for the
  // flight under way. The screenshot's line goes to standard error at
  // once when that is not this terminal, else when the terminal is given back.
  void act_on(HostKey key, const Machine& machine) {
    if (key == HostKey::kFastForward) set_fast_forward(!fast_forward_);
    if (key != HostKey::kScreenshot) return;
    const std::string line = save_screenshot(machine, screenshot_dir_) + "\n";
    if (::isatty(STDERR_FILENO))
      held_messages_ += line;
    else
      std::cerr << line << std::flush;
  }

  // F9: the flight unpaced, as the pacer's "as fast as possible".
  void set_fast_forward(bool on) {
    fast_forward_ = on;
    pacer_.set_unpaced(on);
  }

  // The program waits for input: the flight that F9 hurried is over, and
  // the next one starts the pacer's beat (and clock) afresh.
  void flight_over() {
    set_fast_forward(false);
    pacer_.restart();
  }

  // The terminal gone (hang-up without SIGHUP, EOF, EIO) ends the run with
  // status 1: an environment failure, distinct from the farewell's 0 and
  // from the run-time faults' 129 and up.
  void read_keys(std::string* keys) {
    unsigned char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) machine::end_run(1, "perudan: the terminal closed");
    last_byte_ = Clock::now();
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(buffer[i], keys);
  }

  void write_all(const std::string& bytes, bool report_errors) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&out, 1, -1);
        continue;
      }
      if (count <= 0) {
        if (report_errors) machine::end_run(1, std::string("perudan: cannot write to the terminal: ") + std::strerror(errno));
        return;
      }
      done += static_cast<std::size_t>(count);
    }
  }

  std::unique_ptr<TerminalSession> session_;
  std::string screenshot_dir_;
  bool fast_forward_ = false;  // F9 toggled during the flight
  std::string held_messages_;  // for standard error once the terminal is given back
  int columns_ = 0, rows_ = 0;
  bool resized_ = false;
  bool asked_for_room_ = false;

  KeyDecoder decoder_;
  Clock::time_point last_byte_{};
  std::string early_keys_;

  TerminalAnswers answers_;
  std::optional<PixelScreen> pixels_;  // in a pixel format

  GraphicsCells graphics_;
  bool graphics_primed_ = false;
  FrameWriter writer_;
  CellGrid shown_{};
  bool picture_current_ = false;
  TerminalCursor cursor_;

  FramePacer pacer_;
  FlightClock flight_clock_;
};

}  // namespace

std::unique_ptr<Frontend> make_terminal_frontend(const FrontendOptions& options, std::string* error) {
  if (!terminal_can_address(std::getenv("TERM"), error)) return nullptr;
  std::unique_ptr<TerminalSession> session = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, error);
  if (!session) return nullptr;
  const ColourMode mode = colour_mode_from_environment(std::getenv("COLORTERM"), std::getenv("TERM"));
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  TerminalFindings findings;
  findings.asked = wants_queries(options.terminal_format, environment);
  if (findings.asked) findings.answers = query_terminal(STDIN_FILENO, STDOUT_FILENO, &findings.early_bytes);
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
  findings.format = choose_format(options.terminal_format, environment, findings.answers,
                                  cell_size(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel, findings.answers));
  return std::make_unique<TerminalFrontend>(std::move(session), options, mode, findings);
}

}  // namespace perudan::frontends
