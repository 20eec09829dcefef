// What the process entry needs of a front-end beyond the host calls.
#pragma once

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

struct FrontendOptions {
  // Balls of the flight shown per frame at 60 frames a second; 0 = as fast
  // as possible.
  int pace = 1;
  // Window scale factor; 0 = the largest that fits the display.
  int scale = 0;
  // Headless only: end the run once this ball of the session is drawn; 0 =
  // never.
  int stop_at_ball = 0;
};

class Frontend : public machine::Host {
 public:
  // The run has ended (the program returned, or a RunEnd was thrown):
  // show or dump the last screen and give the terminal back.
  virtual void finish(machine::Machine& machine) = 0;
};

}  // namespace perudan::frontends
