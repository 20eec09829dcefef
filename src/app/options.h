// The launcher's own options, told apart from the program's arguments.
#pragma once

#include <string>
#include <vector>

#include "app/frontend_registry.h"
#include "frontends/common/frontend.h"
#include "simulation/start_settings.h"
#include "simulation/texts.h"

namespace perudan::app {

struct Options {
  bool help = false;
  bool version = false;
  UiChoice ui = UiChoice::kAuto;
  std::string screenshot_path;    // both planes; empty = none
  std::string graphics_png_path;  // graphics plane alone; empty = none
  std::string trace_path;         // CSV of every instant of every flight; empty = none
  std::string flights_path;       // CSV of each flight's Result screen; empty = none
  simulation::Language language = simulation::Language::kJapanese;  // of every text the program shows
  frontends::FrontendOptions frontend;
  simulation::StartSettings start;  // --speed, --angle, --interval, --centre-line
  // Positions in argv of the program's arguments, in order. Kept as
  // positions so that the password is never copied and can be erased in
  // place.
  std::vector<int> program_arguments;
};

struct ParseResult {
  Options options;
  // One line without the program-name prefix, e.g. "unknown option '--x'";
  // empty when the command line was valid.
  std::string error;
};

// argv[0] is the invoked name and is skipped. Options start with "--" and
// stand first; the first word that is not one, and every word after it or
// after a lone "--", is one of the program's arguments. After a bad
// option, the error is the first one's and the program's arguments are
// still found, so that the password is erased all the same.
ParseResult parse_options(int argc, const char* const* argv);

}  // namespace perudan::app
