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
#include <string_view>
#include <vector>

extern char** environ;

#include "frontends/common/paced_loop.h"
#include "frontends/terminal/frame_composer.h"
#include "frontends/terminal/frame_output.h"
#include "frontends/terminal/frame_writer.h"
#include "frontends/terminal/graphics_cells.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/link_meter.h"
#include "frontends/terminal/pixel_screen.h"
#include "frontends/terminal/row_view.h"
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
// The smallest terminal a picture in pixels is drawn in, in cells.
constexpr int kMinPixelColumns = 40, kMinPixelRows = 12;
// In symbols, one text row may be left out (row_view.h).
constexpr int kMinSymbolRows = machine::kTextRows - 1;
// The terminal's title tells what the picture cannot: a row left out, and
// where the last screenshot went. The terminal's own title is pushed
// before and popped after, so it comes back.
constexpr char kPushTitle[] = "\x1b[22;2t";
constexpr char kTitleStart[] = "\x1b]2;perudan \xE2\x80\x94 ";  // "—"
constexpr char kRowHiddenNote[] = "24 of 25 rows; enlarge for all";

// `text` in lines of at most `width` columns, broken between words.
std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line, word;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    while (line.size() > static_cast<std::size_t>(width)) {
      lines.push_back(line.substr(0, static_cast<std::size_t>(width)));
      line.erase(0, static_cast<std::size_t>(width));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// How the terminal was found at start-up.
struct TerminalFindings {
  TerminalFormat format = TerminalFormat::kSymbols;
  TerminalAnswers answers;
  bool asked = false;       // the queries went out
  std::string early_bytes;  // typed while the queries were answered
};

class TerminalFrontend : public PacedFrontend {
 public:
  TerminalFrontend(std::unique_ptr<TerminalSession> session, const FrontendOptions& options, ColourMode mode,
                   const TerminalFindings& findings)
      : PacedFrontend(options, kPollWait),
        session_(std::move(session)),
        answers_(findings.answers),
        graphics_(options.terminal.symbols),
        writer_(mode) {
    if (findings.format != TerminalFormat::kSymbols) {
      pixels_.emplace(findings.format, environ);
      session_->set_picture_cleanup(pixels_->removal());
    }
    // The answers may still be on their way: the decoder consumes them.
    if (findings.asked && !findings.answers.attributes) decoder_.expect_reply();
    last_byte_ = Clock::now();
    for (const char byte : findings.early_bytes) decoder_.feed(static_cast<std::uint8_t>(byte), &early_keys_);
    read_size();
  }

  ~TerminalFrontend() override {
    session_->close(std::string(title_.empty() ? "" : TerminalSession::kPopTitle) + (pixels_ ? pixels_->removal() : "") +
                    "\x1b[0m\x1b[25;1H\r\n");
    std::cerr << held_messages_ << std::flush;
  }

  void finish(Machine& machine) override {
    std::string last = std::string(title_.empty() ? "" : TerminalSession::kPopTitle) + "\x1b[0m";
    title_.clear();
    if (fits()) {
      draw(machine, /*report_errors=*/false);
      // kitty's images would stay over the shell's text.
      last += pixels_ ? pixels_->removal() + pixel_ending(machine) : symbol_ending();
    } else {
      last += "\r\n";
    }
    session_->close(last);
  }

 private:
  // Pixels scale to the terminal; symbols stand on the 80-column grid, with
  // one row left out of 25 at most.
  bool fits() const {
    if (pixels_) return columns_ >= kMinPixelColumns && rows_ >= kMinPixelRows;
    return columns_ >= machine::kTextColumns && rows_ >= kMinSymbolRows;
  }

  bool row_left_out() const { return !pixels_ && rows_ < machine::kTextRows; }

  // What a terminal too small for the picture is asked to do.
  std::string room_message() const {
    const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
    if (pixels_)
      return "perudan needs 40 x 12 or more to draw its screen; this terminal is " + size + ". Enlarge the terminal.";
    return "perudan needs 80 x 24 or more; this terminal is " + size +
           ". Enlarge the terminal to 80 x 25, or use a terminal with sixel or kitty graphics.";
  }

  // The cursor below the last text, where the shell's prompt goes; below
  // the whole picture where graphics stand under that text (a break or a
  // fault in the middle of a flight), so the prompt never lands in them.
  std::string symbol_ending() const {
    const int row = last_text_row(shown_, graphics_.cells());
    const bool all_black = std::all_of(shown_.begin() + cell_index(row, 0), shown_.end(),
                                       [](const TerminalCell& c) { return c == TerminalCell{}; });
    if (!all_black) return "\x1b[" + std::to_string(std::min(rows_, machine::kTextRows)) + "H\r\n";
    const int shown_row = row == 0 ? 0 : terminal_row(row - 1, hidden_row_) + 1;
    // Below the farewell only black is left: hand it back in the shell's colours.
    return (shown_row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(shown_row) + "H\r\n") + "\x1b[J";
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
  void present(Machine& machine) override {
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
        std::string bytes = "\x1b[0m\x1b[H\x1b[2J";
        const std::vector<std::string> lines = wrapped(room_message(), std::max(columns_, 1));
        for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(std::max(rows_, 1)); ++i)
          bytes += "\x1b[" + std::to_string(i + 1) + "H" + lines[i];
        send(bytes, true);
        cursor_.forget();
        asked_for_room_ = true;
      }
      wait_for_input(machine, std::nullopt);
    }
    // A flight's frame waits while the link still carries earlier ones;
    // the machine keeps its marks of what changed for the next frame.
    if (in_flight() && picture_current_ && link_behind()) return;
    if (!in_flight() || !flight_frames_) link_.pause();
    flight_frames_ = in_flight();
    show_title();
    const bool frame_written = draw(machine, true);
    // The cursor stands on the 80 x 25 grid of the symbols; a picture in
    // pixels is not on the terminal's grid, and the cursor stays hidden.
    const std::string cursor = pixels_ ? std::string() : cursor_.update(machine, frame_written, hidden_row_);
    if (!cursor.empty()) {
      writer_.cursor_moved();
      send(cursor, true);
    }
  }

  // Returns whether anything was written.
  bool draw(Machine& machine, bool report_errors) {
    if (pixels_) {
      if (picture_current_ && !machine.any_dirty_cell && machine.dirty_pixels.empty()) return false;
      const std::string bytes = pixels_->update(machine);
      machine.clear_dirty();
      picture_current_ = true;
      send(bytes, report_errors);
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
    const int input_row = machine.awaiting_line ? machine.cursor_row : -1;
    hidden_row_ = row_left_out() ? row_to_hide(shown_, graphics_.cells(), input_row, hidden_row_) : -1;
    writer_.set_rows(std::min(rows_, machine::kTextRows));
    const std::string bytes = writer_.update(hidden_row_ < 0 ? shown_ : without_row(shown_, hidden_row_));
    send(bytes, report_errors);
    return !bytes.empty();
  }

  // The terminal's title says a row is left out, while one is, and where
  // the last screenshot went (or why it did not), from the key press on.
  void show_title() {
    std::string title;
    if (row_left_out()) title = kRowHiddenNote;
    if (!screenshot_note_.empty()) title += (title.empty() ? "" : " \xC2\xB7 ") + screenshot_note_;  // "·"
    if (title == title_) return;
    std::string bytes = title.empty() ? std::string(TerminalSession::kPopTitle)
                                      : (title_.empty() ? kPushTitle : "") + std::string(kTitleStart) + title + "\x07";
    title_ = title;
    send(bytes, true);
    session_->set_title_pushed(!title_.empty());
  }

  // One wait for input, a resize or the deadline (none: no limit). Keys go
  // to the machine's queue; Ctrl-C and a closed terminal end the run. A
  // resize wants the screen drawn again.
  bool wait_for_input(Machine& machine, std::optional<Clock::time_point> deadline) override {
    const std::chrono::milliseconds escape_timeout(decoder_.timeout_ms());
    if (decoder_.waiting()) {
      const Clock::time_point escape_deadline = last_byte_ + escape_timeout;
      if (!deadline || escape_deadline < *deadline) deadline = escape_deadline;
    }
    int timeout_ms = -1;
    if (read_meanwhile_) {
      timeout_ms = 0;  // what came during a write is taken at once
      read_meanwhile_ = false;
    } else if (deadline) {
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
    return resized_;
  }

  // No key releases reach a terminal: fast-forward is a toggle, for the
  // flight under way. The screenshot's line shows in the title at once,
  // and goes to standard error at once when that is not this terminal,
  // else when the terminal is given back.
  void act_on(HostKey key, const Machine& machine) {
    if (key == HostKey::kFastForward) fast_forward(!fast_forwarding());
    if (key == HostKey::kPause) toggle_pause();
    if (key == HostKey::kStep) step();
    if (key != HostKey::kScreenshot) return;
    const std::string line = screenshot(machine);
    constexpr std::string_view kProgram = "perudan: ";
    screenshot_note_ = line.starts_with(kProgram) ? line.substr(kProgram.size()) : line;
    show_title();
    if (::isatty(STDERR_FILENO))
      held_messages_ += line + "\n";
    else
      std::cerr << line << std::endl;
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

  // Keys that come while the terminal is slow to take a frame are read
  // meanwhile and reach the machine at the next wait.
  void send(const std::string& bytes, bool report_errors) {
    const FrameOutput out = write_frame(STDOUT_FILENO, bytes, STDIN_FILENO, [this] {
      read_keys(&early_keys_);
      read_meanwhile_ = true;
    });
    if (!out.ok && report_errors)
      machine::end_run(1, std::string("perudan: cannot write to the terminal: ") + std::strerror(errno));
    link_.sent(bytes.size(), out.late, out.waited, Clock::now());
  }

  bool link_behind() {
    const Clock::time_point now = Clock::now();
    int queued = 0;
    if (::ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 && queued >= 0) link_.queued(static_cast<std::size_t>(queued));
    return link_.behind(now);
  }

  std::unique_ptr<TerminalSession> session_;
  std::string held_messages_;  // for standard error once the terminal is given back
  int columns_ = 0, rows_ = 0;
  bool resized_ = false;
  bool asked_for_room_ = false;

  KeyDecoder decoder_;
  Clock::time_point last_byte_{};
  std::string early_keys_;  // read outside a wait: with the answers, during a slow write
  bool read_meanwhile_ = false;
  LinkMeter link_;
  bool flight_frames_ = false;  // the last frame presented was a flight's

  TerminalAnswers answers_;
  std::optional<PixelScreen> pixels_;  // in a pixel format

  GraphicsCells graphics_;
  bool graphics_primed_ = false;
  FrameWriter writer_;
  CellGrid shown_{};
  int hidden_row_ = -1;     // the text row left out of what is shown, -1 for none
  std::string title_;            // what the title tells after "perudan — ", "": the terminal's own
  std::string screenshot_note_;  // the last screenshot's line, without the program's name
  bool picture_current_ = false;
  TerminalCursor cursor_;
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
  findings.asked = wants_queries(options.terminal.format, environment);
  if (findings.asked) findings.answers = query_terminal(STDIN_FILENO, STDOUT_FILENO, &findings.early_bytes);
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
  findings.format = choose_format(options.terminal.format, environment, findings.answers,
                                  cell_size(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel, findings.answers));
  return std::make_unique<TerminalFrontend>(std::move(session), options, mode, findings);
}

}  // namespace perudan::frontends
