/*
 * Sends a frame in as many partial writes as it takes, sleeping while the terminal refuses more
 * until it has room or input arrives. The first refusal starts a clock, and bytes taken after it
 * count as late.
 */
#include "frontends/terminal/frame_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace perudan::frontends {

namespace {

// The flag belongs to the open file, which the shell shares: it is set
// only for the write and put back however the write ends.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
    // Stays false when the descriptor was non-blocking already, so the destructor then leaves the
    // flags alone.
    set_ = flags_ >= 0 && !(flags_ & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags_ | O_NONBLOCK) == 0;
  }
  ~NonBlocking() {
    if (set_) ::fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  int fd_, flags_;
  bool set_ = false;
};

}  // namespace

FrameOutput write_frame(int output_fd, std::string_view bytes, int input_fd, const std::function<void()>& on_input) {
  using Clock = std::chrono::steady_clock;
  FrameOutput out;
  NonBlocking non_blocking(output_fd);
  std::optional<Clock::time_point> refused;
  while (!bytes.empty()) {
    const ssize_t done = ::write(output_fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Later refusals keep the first time, so the wait reported also covers the writes and
      // on_input() calls in between.
      if (!refused) refused = Clock::now();
      pollfd fds[2] = {{output_fd, POLLOUT, 0}, {input_fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) > 0 && fds[1].revents != 0) on_input();
      continue;
    }
    if (done <= 0) {
      out.ok = false;
      return out;
    }
    // If 60 of 100 bytes go out before the first refusal, late ends at 40.
    if (refused) out.late += static_cast<std::size_t>(done);
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  if (refused) out.waited = Clock::now() - *refused;
  return out;
}

}  // namespace perudan::frontends
