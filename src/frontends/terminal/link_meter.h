// How far the terminal lags behind what was written to it, so that a
// flight's frames can wait while a slow link (a throttled SSH session, a
// serial line, an emulator that reads slowly) still carries earlier ones.
// A pseudo-terminal keeps no count a writer can read, and wakes a writer
// it refused only once most of its buffer has drained; so the link is
// measured by its refusals: a refused write waited as long as the link
// needed for what went before (the next frames wait as long again), and
// between two refusals, both with the buffer full, the bytes written are
// what the link carried in that time, its rate. Once the rate is known,
// frames go somewhat slower than the link carries them. Where the terminal
// keeps a count (TIOCOUTQ), anything still counted holds a frame back.
// Pure (times are arguments), so it is tested without a terminal.
#pragma once

#include <chrono>
#include <cstddef>

namespace perudan::frontends {

class LinkMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `bytes` went to the terminal, the write ending at `now`; the last
  // `late` of them only after it had refused more, which they waited
  // `waited` for.
  void sent(std::size_t bytes, std::size_t late, Clock::duration waited, Clock::time_point now);

  // The terminal's own count of bytes not yet sent on (TIOCOUTQ), where it
  // keeps one: above zero once, it is trusted from then on.
  void queued(std::size_t bytes);

  // Writes that are no flight's frames (a wait's, the first after one):
  // the link may have idled before them, so the bytes since the last
  // refusal no longer measure its rate; the next refusal starts afresh.
  void pause() { refused_ = false; }

  // A frame that may be left out waits at `now`: the link is still busy
  // with earlier ones for more than a frame's time.
  bool behind(Clock::time_point now) const;

  // The link's rate in bytes a second; 0 until measured.
  double rate() const { return rate_; }

 private:
  // Refusals further apart than this measure no rate: the link may have
  // idled between them.
  static constexpr std::chrono::seconds kLongestSample{10};
  // Of the measured rate, what the frames use: the rest drains what is
  // still queued, so that a refusal (whose wait stalls the flight) stays rare.
  static constexpr double kShare = 0.75;

  double rate_ = 0;
  Clock::time_point hold_until_{};  // after a refusal
  Clock::time_point free_at_{};     // when the link has carried what went so far, at rate_
  Clock::time_point last_refusal_{};
  bool refused_ = false;
  double since_refusal_ = 0;  // bytes written since the last refusal's end
  bool counted_ = false;      // the terminal keeps its own count
  std::size_t queued_ = 0;
};

}  // namespace perudan::frontends
