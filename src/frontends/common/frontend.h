// What the process entry needs of a front-end beyond the host calls.
#pragma once

#include <string>

#include "frontends/headless/headless_options.h"
#include "frontends/terminal/terminal_options.h"
#include "frontends/window/window_options.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

// What the launcher hands every front-end: the options all of them read,
// then each front-end's own, in its own struct beside its code.
struct FrontendOptions {
  // Balls of the flight shown per frame at 60 frames a second; 0 = as fast
  // as possible.
  int pace = 1;
  // Each ball when its time of flight has passed (--pace=real) instead.
  bool pace_real = false;
  // Where the screenshot key writes its files; empty = the current folder.
  std::string screenshot_dir;
  HeadlessOptions headless;
  WindowOptions window;
  TerminalOptions terminal;
};

class Frontend : public machine::Host {
 public:
  // The run has ended (the program returned, or a RunEnd was thrown):
  // show or dump the last screen and give the terminal back.
  virtual void finish(machine::Machine& machine) = 0;
};

}  // namespace perudan::frontends
