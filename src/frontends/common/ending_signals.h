// The signals that end the process by default (hang-up, termination,
// quit, a broken pipe, a crash...). Whoever holds something that must not
// outlive the process (a terminal in raw mode, a temporary file) adds a
// cleanup; the handler runs the cleanups, then lets the signal take its
// default course, so the parent still sees the death by that signal
// (WIFSIGNALED) and never an exit status that reads like a fault's.
#pragma once

#include <csignal>

namespace perudan::frontends {

// Runs inside a signal handler: async-signal-safe calls only.
using EndingCleanup = void (*)();

// Installs the handlers on the first call (a signal that was ignored when
// the process started stays ignored) and adds `cleanup`; cleanups run in
// the reverse order of adding. At most a handful at a time.
void add_ending_cleanup(EndingCleanup cleanup);
// Removes it again; the handlers stay, with nothing to do but end.
void remove_ending_cleanup(EndingCleanup cleanup);

// While one exists, the ending signals wait: for making something and
// adding its cleanup in one step, so that no signal falls in between.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace perudan::frontends
