#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "frontends/common/ending_signals.h"
#include "frontends/common/write_all.h"

namespace perudan::frontends {

namespace {

// CAN ends any control sequence a signal cut short; then the attributes
// and the cursor are reset, and the shell prompt starts below the picture.
constexpr char kEmergencyRestore[] = "\x18\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
constexpr char kRestore[] = "\x1b[0m\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

// Shared with the signal handlers, hence plain data.
struct SessionGlobals {
  volatile std::sig_atomic_t active = 0;
  volatile std::sig_atomic_t title_pushed = 0;
  char picture_cleanup[TerminalSession::kMaxPictureCleanup] = {};
  volatile std::sig_atomic_t picture_cleanup_size = 0;
  int input_fd = -1;
  int output_fd = -1;
  int output_flags = 0;  // as found: a frame's write sets O_NONBLOCK for a while
  bool job_control = true;
  termios saved{};
  termios raw{};
  int resize_read = -1;
  int resize_write = -1;
  struct sigaction previous_resize {};
  struct sigaction previous_suspend {};
  struct sigaction previous_continue {};
  bool exists = false;
  bool atexit_registered = false;
};
SessionGlobals g;

// Async-signal-safe: write() only.
void write_raw(const char* data, std::size_t size) { write_all(g.output_fd, data, size); }

// Gives the terminal its saved settings even from a background process
// group (a job killed while in the background): with SIGTTOU blocked, the
// change is made instead of stopping the process, which would hang it.
void restore_settings(int when) {
  sigset_t tty_output, previous;
  sigemptyset(&tty_output);
  sigaddset(&tty_output, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &tty_output, &previous);
  ::tcsetattr(g.input_fd, when, &g.saved);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// What the terminal takes within about 100 ms, the rest dropped: one that
// has stopped reading (Ctrl-S, a paused pane, a frozen link) must not hold
// a process that is on its way out or stopping, while one busy with a
// large frame still gets the bytes. The flag belongs to the open file,
// which the shell shares, so it is put back at once.
void write_without_blocking(const char* data, std::size_t size) {
  constexpr int kWaits = 10, kWaitMs = 10;
  const int now = ::fcntl(g.output_fd, F_GETFL);
  // Put back as found, even when a signal came in the middle of a frame.
  const int flags = (now & ~O_NONBLOCK) | (g.output_flags & O_NONBLOCK);
  if (now < 0 || ::fcntl(g.output_fd, F_SETFL, flags | O_NONBLOCK) < 0) return;
  for (int waits = 0; size > 0;) {
    const ssize_t done = ::write(g.output_fd, data, size);
    if (done > 0) {
      data += done;
      size -= static_cast<std::size_t>(done);
    } else if (done < 0 && errno == EAGAIN && waits++ < kWaits) {
      pollfd output{g.output_fd, POLLOUT, 0};
      ::poll(&output, 1, kWaitMs);
    } else if (done >= 0 || errno != EINTR) {
      break;
    }
  }
  ::fcntl(g.output_fd, F_SETFL, flags);
}

// The settings first: they take effect without the output draining, so
// the shell gets a working terminal even when the bytes never arrive.
void give_terminal_back() {
  restore_settings(TCSANOW);
  write_without_blocking(kEmergencyRestore, 1);  // CAN first
  write_without_blocking(g.picture_cleanup, static_cast<std::size_t>(g.picture_cleanup_size));
  write_without_blocking(kEmergencyRestore + 1, sizeof kEmergencyRestore - 2);
}

// A run that ends here (not Ctrl-Z, after which it goes on) also gives the
// terminal its own title back.
void restore_in_emergency() {
  if (!g.active) return;
  g.active = 0;
  give_terminal_back();
  if (g.title_pushed) write_without_blocking(TerminalSession::kPopTitle.data(), TerminalSession::kPopTitle.size());
}

// Wakes the front-end's wait for a full redraw, as after a resize.
void request_redraw() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g.resize_write, &byte, 1);
}

void on_resize(int) {
  const int saved_errno = errno;
  request_redraw();
  errno = saved_errno;
}

// Ctrl-Z (the terminal's suspend key) or kill -TSTP: the shell gets its
// terminal back as it was, then the process stops as if unhandled. Where
// no shell could continue it (see open), the key is ignored: the system
// would not stop the process, and it would go on in a cooked terminal.
void on_suspend(int signal_number) {
  if (!g.job_control) return;
  const int saved_errno = errno;
  if (g.active) give_terminal_back();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(signal_number, &stop, &ours);
  ::raise(signal_number);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);  // stops here until SIGCONT
  ::sigaction(signal_number, &ours, nullptr);
  errno = saved_errno;
}

// After fg (or any SIGCONT): raw mode and the hidden cursor again, and the
// whole picture redrawn over whatever the shell left. In the background,
// setting raw mode stops the process again (SIGTTOU) until it is brought
// to the foreground, as the terminal is the shell's until then.
void on_continue(int) {
  const int saved_errno = errno;
  if (g.active) {
    ::tcsetattr(g.input_fd, TCSANOW, &g.raw);
    write_raw(kHideCursor, sizeof kHideCursor - 1);
    request_redraw();
  }
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, previous);
}

void install_handlers() {
  add_ending_cleanup(restore_in_emergency);
  install(SIGWINCH, on_resize, &g.previous_resize);
  install(SIGTSTP, on_suspend, &g.previous_suspend);
  install(SIGCONT, on_continue, &g.previous_continue);
}

void remove_handlers() {
  remove_ending_cleanup(restore_in_emergency);
  ::sigaction(SIGWINCH, &g.previous_resize, nullptr);
  ::sigaction(SIGTSTP, &g.previous_suspend, nullptr);
  ::sigaction(SIGCONT, &g.previous_continue, nullptr);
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
  // Ctrl-C, Ctrl-S and Return arrive as plain bytes; output processing
  // stays as the user had it. Of the signal keys only suspend (Ctrl-Z, or
  // whatever `stty susp` says) is left to the terminal, for job control.
  mode.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  mode.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  mode.c_lflag |= ISIG;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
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
  g.output_flags = ::fcntl(output_fd, F_GETFL);
  // In the process group of its session's leader, no job-control shell
  // holds the program as a job (`xterm -e perudan`, `ssh -t host perudan`
  // run it as the leader itself or under a shell without job control).
  g.job_control = ::getpgrp() != ::getsid(0);
  g.saved = saved;
  g.raw = raw_mode(saved);
  // No ending signal between raw mode and the handler that undoes it.
  EndingSignalsBlocked blocked;
  if (::tcsetattr(input_fd, TCSANOW, &g.raw) != 0) {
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
  g.title_pushed = 0;  // the last bytes pop it where it was pushed
  g.picture_cleanup_size = 0;  // and remove the picture where it must go
  write_raw(last_bytes.data(), last_bytes.size());
  write_raw(kRestore, sizeof kRestore - 1);
  restore_settings(TCSADRAIN);
  g.active = 0;
  remove_handlers();
}

void TerminalSession::set_title_pushed(bool pushed) { g.title_pushed = pushed ? 1 : 0; }

void TerminalSession::set_picture_cleanup(std::string_view bytes) {
  assert(bytes.size() <= kMaxPictureCleanup && "the picture's cleanup is a short sequence");
  g.picture_cleanup_size = 0;
  bytes.copy(g.picture_cleanup, bytes.size());
  g.picture_cleanup_size = static_cast<std::sig_atomic_t>(bytes.size());
}

int TerminalSession::resize_fd() const { return g.resize_read; }

bool TerminalSession::take_resize() {
  bool any = false;
  char buffer[64];
  while (::read(g.resize_read, buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace perudan::frontends
