/*
 * Runs one or two rounds of queries, each with its own deadline; the second goes out only once the
 * first is answered in full, and its outcome is merged into the first's.
 */
#include "frontends/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/common/write_all.h"

namespace perudan::frontends {

namespace {

// Sends `queries` and reads until the device attributes close the answers
// or the time-out: the answers, and every other byte into *other_bytes.
TerminalAnswers ask(int input_fd, int output_fd, std::string_view queries, std::string* other_bytes) {
  using Clock = std::chrono::steady_clock;
  TerminalAnswers answers;
  if (!write_all(output_fd, queries)) return answers;
  const Clock::time_point deadline = Clock::now() + kQueryTimeout;
  std::string received;
  for (;;) {
    // Rounded up, so 0.3 ms left still waits 1 ms instead of ending the loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd input{input_fd, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t count = ::read(input_fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;
    received.append(buffer, static_cast<std::size_t>(count));
    // An answer can be split between reads, so the round's whole input is parsed afresh; without
    // the reset, a key typed earlier would be passed on twice.
    answers = {};
    other_bytes->clear();
    if (read_answers(received, &answers, other_bytes)) return answers;
  }
  // After a time-out, end of input or error, an answer cut short lands in *other_bytes.
  answers = {};
  other_bytes->clear();
  read_answers(received, &answers, other_bytes);
  return answers;
}

}  // namespace

TerminalAnswers query_terminal(int input_fd, int output_fd, std::string* other_bytes) {
  TerminalAnswers answers = ask(input_fd, output_fd, kTerminalQueries, other_bytes);
  if (!answers.attributes || answers.multiplexer || answers.kitty_graphics) return answers;
  std::string more;
  const TerminalAnswers kitty = ask(input_fd, output_fd, kKittyQuery, &more);
  *other_bytes += more;
  answers.kitty_graphics = kitty.kitty_graphics;
  // False when this round's closing answer is late, though the first's came: the front-end's key
  // decoder then expects a reply.
  answers.attributes = kitty.attributes;
  return answers;
}

}  // namespace perudan::frontends
