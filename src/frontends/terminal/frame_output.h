// Writing a frame to a terminal that may read slower than frames come:
// the descriptor is made non-blocking for the write, so that a refusal
// shows (for the link meter) and input is still taken while the terminal
// catches up, rather than the process sitting in write() with keys unread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace perudan::frontends {

struct FrameOutput {
  bool ok = true;         // false: the terminal failed (errno set)
  std::size_t late = 0;   // bytes written only after the terminal had refused some
  std::chrono::steady_clock::duration waited{};  // from that refusal to the last byte
};

// Every byte of `bytes` to output_fd; while it takes no more, on_input()
// runs whenever input_fd has something to read (it may throw: the
// descriptor's flags are put back on every way out).
FrameOutput write_frame(int output_fd, std::string_view bytes, int input_fd, const std::function<void()>& on_input);

}  // namespace perudan::frontends
