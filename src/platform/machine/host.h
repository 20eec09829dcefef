// The seam between the services and whatever presents the machine: a
// window, a terminal, or nothing (headless). The services call the host
// exactly where the old machine showed something or waited.
#pragma once

#include <cassert>

#include "platform/machine/machine.h"

namespace perudan::machine {

class Host {
 public:
  virtual ~Host() = default;

  // Blocks until machine.keys holds at least one key; presents the screen
  // first. Ends the run (throws RunEnd) when no more input can come.
  virtual void wait_for_key(Machine& machine) = 0;

  // Called by kbhit with no key queued: deliver what has arrived, present,
  // and wait briefly for input so the caller's loop does not spin.
  // May leave the queue empty; ends the run when no more input can come.
  virtual void poll_keys(Machine& machine) = 0;

  // One ball of the flight has been drawn: present it at the host's pace.
  // Keys that arrive stay queued; a break or a closed window ends the run.
  virtual void frame_done(Machine& machine) = 0;
};

// The machine and host that the services act on; the process entry (or a
// test) binds them before running the program.
struct Platform {
  Machine* machine = nullptr;
  Host* host = nullptr;
};

// Binds for the life of the object and restores the previous binding.
class ScopedPlatform {
 public:
  ScopedPlatform(Machine& machine, Host& host);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform previous_;
};

namespace detail {
// Set only by ScopedPlatform.
extern Platform bound_platform;
}  // namespace detail

// Inline: every service call starts here, the readout's six times a ball.
inline Machine& bound_machine() {
  assert(detail::bound_platform.machine && "no machine bound: use ScopedPlatform");
  return *detail::bound_platform.machine;
}

inline Host& bound_host() {
  assert(detail::bound_platform.host && "no host bound: use ScopedPlatform");
  return *detail::bound_platform.host;
}

}  // namespace perudan::machine
