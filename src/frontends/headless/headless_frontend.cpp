#include "frontends/headless/headless_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frontends/common/write_all.h"
#include "platform/machine/run_end.h"
#include "platform/machine/text_plane.h"

namespace perudan::frontends {

namespace {

class HeadlessFrontend : public Frontend {
 public:
  HeadlessFrontend(int input_fd, int output_fd, int stop_at_ball)
      : input_fd_(input_fd), output_fd_(output_fd), stop_at_ball_(stop_at_ball) {}

  void wait_for_key(machine::Machine& machine) override {
    while (machine.keys.empty()) read_keys(machine);
  }

  // Every byte counts as typed ahead, so kbhit waits for the next one.
  void poll_keys(machine::Machine& machine) override { wait_for_key(machine); }

  void frame_done(machine::Machine&) override {
    if (stop_at_ball_ > 0 && ++balls_ == stop_at_ball_) machine::end_run(0);
  }

  void finish(machine::Machine& machine) override {
    std::string dump;
    for (int row = 0; row < machine::kTextRows; ++row) dump += machine::text_row_utf8(machine, row) + "\n";
    write_all(dump);
  }

 private:
  // Blocks for at least one byte; the end of input while the program waits
  // ends the run normally, a read error (standard input a folder, a
  // failing disk) with status 1. A non-blocking input that has nothing yet
  // is waited on: only its end ends the input.
  void read_keys(machine::Machine& machine) {
    unsigned char buffer[4096];
    ssize_t count;
    for (;;) {
      count = ::read(input_fd_, buffer, sizeof buffer);
      if (count >= 0) break;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) break;
      pollfd ready{input_fd_, POLLIN, 0};
      ::poll(&ready, 1, -1);
    }
    if (count < 0) machine::end_run(1, std::string("perudan: cannot read standard input: ") + std::strerror(errno));
    if (count == 0) machine::end_run(0);
    machine.keys.insert(machine.keys.end(), buffer, buffer + count);
  }

  void write_all(const std::string& text) {
    if (!frontends::write_all(output_fd_, text))
      machine::end_run(1, std::string("perudan: cannot write the screen to standard output: ") + std::strerror(errno));
  }

  int input_fd_;
  int output_fd_;
  int stop_at_ball_;
  int balls_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend(int input_fd, int output_fd, int stop_at_ball) {
  return std::make_unique<HeadlessFrontend>(input_fd, output_fd, stop_at_ball);
}

}  // namespace perudan::frontends
