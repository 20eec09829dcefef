// What the process entry needs of a front-end beyond the host calls.
#pragma once

#include <string>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

// How tall a machine pixel shows in the window: square, or 1.2 times as
// tall as wide, as on the 4:3 monitor the 640 x 400 screen filled.
enum class PixelAspect { kSquare, kFourThree };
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
  // Each ball when its time of flight has passed (--pace=real) instead.
  bool pace_real = false;
  // Window scale factor; 0 = the largest that fits the display.
  int scale = 0;
  PixelAspect aspect = PixelAspect::kSquare;
  // Where the screenshot key writes its files; empty = the current folder.
  std::string screenshot_dir;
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
