// What the process entry needs of a front-end beyond the host calls.
#pragma once

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

// How the terminal front-end draws: characters and symbols, or real
// pixels through one of the image protocols; auto asks the terminal.
enum class TerminalFormat { kAuto, kSymbols, kSixels, kKitty, kIterm };
// The symbols of the symbol format: 2 x 2 blocks, 2 x 3 sextants or
// 2 x 4 braille dots per character cell.
enum class TerminalSymbols { kBlocks, kSextants, kBraille };

struct FrontendOptions {
  // Balls of the flight shown per frame at 60 frames a second; 0 = as fast
  // as possible.
  int pace = 1;
  // Window scale factor; 0 = the largest that fits the display.
  int scale = 0;
  // Headless only: end the run once this ball of the session is drawn; 0 =
  // never.
  int stop_at_ball = 0;
  TerminalFormat terminal_format = TerminalFormat::kAuto;
  TerminalSymbols terminal_symbols = TerminalSymbols::kSextants;
};

class Frontend : public machine::Host {
 public:
  // The run has ended (the program returned, or a RunEnd was thrown):
  // show or dump the last screen and give the terminal back.
  virtual void finish(machine::Machine& machine) = 0;
};

}  // namespace perudan::frontends
