#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace perudan::frontends {

namespace {

// Signals that end the process: the terminal is restored first, then the
// signal takes its default course (exit status, core dump) as if unhandled.
constexpr std::array<int, 9> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL};

// CAN ends any control sequence a signal cut short; then the attributes
// and the cursor are reset, and the shell prompt starts below the picture.
constexpr char kEmergencyRestore[] = "\x18\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
constexpr char kRestore[] = "\x1b[0m\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

// Shared with the signal handlers, hence plain data.
struct SessionGlobals {
  volatile std::sig_atomic_t active = 0;
  int input_fd = -1;
  int output_fd = -1;
  termios saved{};
  int resize_read = -1;
  int resize_write = -1;
  std::array<struct sigaction, kEndingSignals.size()> previous_ending{};
  struct sigaction previous_resize {};
  bool exists = false;
  bool atexit_registered = false;
};
SessionGlobals g;

// Async-signal-safe: write() only.
void write_raw(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(g.output_fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

void restore_in_emergency() {
  if (!g.active) return;
  g.active = 0;
  write_raw(kEmergencyRestore, sizeof kEmergencyRestore - 1);
  ::tcsetattr(g.input_fd, TCSANOW, &g.saved);
}

void on_ending_signal(int signal_number) {
  restore_in_emergency();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Blocked while this handler runs: delivered, with its default action,
  // as soon as it returns.
  ::raise(signal_number);
}

void on_resize(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g.resize_write, &byte, 1);
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    ::sigaction(kEndingSignals[i], &action, &g.previous_ending[i]);
  struct sigaction resize {};
  resize.sa_handler = on_resize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, &g.previous_resize);
}

void remove_handlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &g.previous_ending[i], nullptr);
  ::sigaction(SIGWINCH, &g.previous_resize, nullptr);
}

bool make_resize_pipe(std::string* error) {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = std::string("perudan: cannot create a pipe for resize events: ") + std::strerror(errno);
    return false;
  }
  g.resize_read = fds[0];
  g.resize_write = fds[1];
  return true;
}

termios raw_mode(termios mode) {
  // Ctrl-C, Ctrl-Z, Ctrl-S and Return arrive as plain bytes; output
  // processing stays as the user had it.
  mode.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  mode.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(int input_fd, int output_fd, std::string* error) {
  assert(!g.exists && "only one terminal session at a time");
  if (!::isatty(input_fd) || !::isatty(output_fd)) {
    *error = "perudan: standard input and output must be a terminal for --ui=terminal";
    return nullptr;
  }
  termios saved{};
  if (::tcgetattr(input_fd, &saved) != 0) {
    *error = std::string("perudan: cannot read the terminal settings: ") + std::strerror(errno);
    return nullptr;
  }
  if (!make_resize_pipe(error)) return nullptr;
  g.input_fd = input_fd;
  g.output_fd = output_fd;
  g.saved = saved;
  const termios raw = raw_mode(saved);
  if (::tcsetattr(input_fd, TCSANOW, &raw) != 0) {
    *error = std::string("perudan: cannot set the terminal to raw mode: ") + std::strerror(errno);
    ::close(g.resize_read);
    ::close(g.resize_write);
    return nullptr;
  }
  g.exists = true;
  g.active = 1;
  install_handlers();
  if (!g.atexit_registered) {
    std::atexit(restore_in_emergency);
    g.atexit_registered = true;
  }
  write_raw(kHideCursor, sizeof kHideCursor - 1);
  return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() {
  close("");
  ::close(g.resize_read);
  ::close(g.resize_write);
  g.exists = false;
}

void TerminalSession::close(std::string_view last_bytes) {
  if (!g.active) return;
  write_raw(last_bytes.data(), last_bytes.size());
  write_raw(kRestore, sizeof kRestore - 1);
  ::tcsetattr(g.input_fd, TCSADRAIN, &g.saved);
  g.active = 0;
  remove_handlers();
}

int TerminalSession::resize_fd() const { return g.resize_read; }

bool TerminalSession::take_resize() {
  bool any = false;
  char buffer[64];
  while (::read(g.resize_read, buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace perudan::frontends
