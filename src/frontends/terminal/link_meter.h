// How far the terminal lags behind what was written to it, so that a
// flight's frames can wait while a slow link (a throttled SSH session, a
// serial line, an emulator that reads slowly) still carries earlier ones.
// A pseudo-terminal keeps no count a writer can read, so the backlog is
// estimated: a write the terminal refuses in part shows its queue full and,
// by how fast it then takes the rest, the link's rate; the queue drains at
// that rate. Where the terminal keeps a count (TIOCOUTQ), that count rules.
// Pure (times are arguments), so it is tested without a terminal.
#pragma once

#include <chrono>
#include <cstddef>

namespace perudan::frontends {

class LinkMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `bytes` went to the terminal, ending at `now`; the last `late` of them
  // only after it had refused more, which they waited `waited` for.
  void sent(std::size_t bytes, std::size_t late, Clock::duration waited, Clock::time_point now);

  // The terminal's own count of bytes not yet sent on (TIOCOUTQ), where it
  // keeps one: above zero once, it is trusted from then on.
  void queued(std::size_t bytes, Clock::time_point now);

  // A frame that may be left out waits: what went before it still needs
  // the link for more than a frame's time.
  bool behind(Clock::time_point now) const;

  // The estimated bytes still on their way at `now`.
  double backlog(Clock::time_point now) const;

 private:
  // After this long without a write, and no rate measured yet, the
  // terminal is taken to have caught up (a person's pause at a key wait).
  static constexpr std::chrono::seconds kIdle{1};

  double rate_ = 0;         // bytes a second the link carries; 0 = not measured
  double backlog_ = 0;      // bytes on their way at at_
  double capacity_ = 0;     // the most the terminal was seen to hold
  bool counted_ = false;    // the terminal keeps its own count
  Clock::time_point at_{};
};

}  // namespace perudan::frontends
