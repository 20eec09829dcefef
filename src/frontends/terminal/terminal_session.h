// The terminal's own state while perudan runs: raw input, hidden cursor,
// and the promise to give it back exactly as found on every way out:
// a normal end, exit(), a terminating signal, a crash, and for the time
// of a suspension (Ctrl-Z), taking it again on SIGCONT.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace perudan::frontends {

class TerminalSession {
 public:
  // Saves the settings of input_fd, switches to raw mode, hides the cursor
  // and installs the handlers. Null with *error set if input_fd is no
  // terminal. Only one session exists at a time.
  static std::unique_ptr<TerminalSession> open(int input_fd, int output_fd, std::string* error);
  ~TerminalSession();  // as close("")
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes `last_bytes`, resets the attributes, shows the cursor and
  // restores the saved settings; later calls do nothing.
  void close(std::string_view last_bytes);

  // Pops the title pushed before it (xterm's window operations 22 and 23).
  static constexpr std::string_view kPopTitle = "\x1b[23;2t";
  // While the front-end's own title is pushed and shown, an end by a
  // signal or a crash pops it too, as close's last bytes do.
  void set_title_pushed(bool pushed);

  // Bytes that take the picture off the terminal (kitty keeps its images
  // over the shell's text): written before the terminal is given back on a
  // signal, a crash or Ctrl-Z, as close's last bytes do at a normal end.
  static constexpr std::size_t kMaxPictureCleanup = 32;
  void set_picture_cleanup(std::string_view bytes);

  // Readable after each SIGWINCH and SIGCONT (the picture is to be drawn
  // whole again); drain it with take_resize().
  int resize_fd() const;
  bool take_resize();

 private:
  TerminalSession() = default;
};

}  // namespace perudan::frontends
