// The ways a run ends other than the program returning from its main:
// thrown by the services and the hosts, caught by the process entry, which
// presents the last screen, restores the terminal and exits with `status`.
#pragma once

#include <string>

namespace perudan::machine {

struct RunEnd {
  int status = 0;
  // Written to standard error once the front-end has let go of the
  // terminal (run-time fault messages); empty for most ends.
  std::string message;
};

inline constexpr int kStatusBreak = 130;  // Ctrl-C, like a shell's SIGINT

[[noreturn]] void end_run(int status, std::string message = {});

}  // namespace perudan::machine
