// The front-ends perudan can run, for the launcher's --ui, its automatic
// choice and the front-ends' own options; the build's side of the same
// list is PERUDAN_LOADABLE_FRONTENDS (CMakeLists.txt), which the modules'
// builds, their installation, the test filters and the test linking
// (tests/CMakeLists.txt) follow.
//
// To add a front-end NAME:
// - write frontends/NAME/ (a Frontend, and NAME_module.cpp exporting the
//   entry named here, declared in frontends/common/frontend_module.h),
//   with its own options in NAME_options.h (a struct, and the option
//   lines that parse it) and that struct as a member of FrontendOptions
//   (frontends/common/frontend.h);
// - give it a UiChoice and a line below, in --ui=auto's order of
//   preference, with when the automatic choice takes it (run.cpp reads
//   the line; a new kind of condition is a case there);
// - add NAME to PERUDAN_LOADABLE_FRONTENDS with an option PERUDAN_NAME and
//   its perudan_loadable_frontend() call (src/CMakeLists.txt), which
//   defines PERUDAN_HAVE_NAME;
// - name it, and its options, in --help (app/usage.h) and the manual page
//   (data/perudan.1): tests/e2e/install_test.sh checks that both name
//   every option and every --ui choice;
// - name its tests NAME_*_test.cpp and NAME_*_test.sh.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "frontends/common/frontend.h"
#include "frontends/common/frontend_module.h"
#include "frontends/common/option_line.h"

#ifndef PERUDAN_HAVE_WINDOW
#define PERUDAN_HAVE_WINDOW 0
#endif
#ifndef PERUDAN_HAVE_TERMINAL
#define PERUDAN_HAVE_TERMINAL 0
#endif

namespace perudan::app {

// What --ui names; kAuto picks one (run.cpp says how). kCount ends the
// list.
enum class UiChoice { kAuto, kWindow, kTerminal, kHeadless, kCount };

// When --ui=auto takes a front-end, once standard input is a terminal
// (piped keys are always headless): the first line whose condition holds.
enum class AutoCondition {
  kDisplay,         // a display looks reachable
  kOutputTerminal,  // standard output is a terminal
  kAlways,
};

// Parses the option `name` (with its value) into the front-end's part of
// the options; false when the front-end has no option so named.
using OwnOptionParser = bool (*)(std::string_view name, bool has_value, std::string_view value,
                                 frontends::FrontendOptions& options, std::string* error);

template <auto Part, const auto& Lines>
bool parse_own_option(std::string_view name, bool has_value, std::string_view value,
                      frontends::FrontendOptions& options, std::string* error) {
  return frontends::apply_option_line(Lines, name, has_value, value, options.*Part, error);
}

struct RegisteredFrontend {
  UiChoice choice;
  std::string_view name;  // --ui=NAME
  // Its module and entry; none for the headless front-end, which is built
  // into the executable.
  frontends::FrontendModule module;
  bool available;  // built in this build
  AutoCondition automatic;
  // Where the condition holds but it fails to open: whether the automatic
  // choice goes on to the next line, or gives its reason.
  bool automatic_falls_through;
  OwnOptionParser own_options;
};

inline constexpr RegisteredFrontend kFrontends[] = {
    {UiChoice::kWindow,
     "window",
     {"perudan-window.so", "perudan_make_window_frontend"},
     PERUDAN_HAVE_WINDOW != 0,
     AutoCondition::kDisplay,
     true,
     parse_own_option<&frontends::FrontendOptions::window, frontends::kWindowOptionLines>},
    {UiChoice::kTerminal,
     "terminal",
     {"perudan-terminal.so", "perudan_make_terminal_frontend"},
     PERUDAN_HAVE_TERMINAL != 0,
     AutoCondition::kOutputTerminal,
     false,
     parse_own_option<&frontends::FrontendOptions::terminal, frontends::kTerminalOptionLines>},
    {UiChoice::kHeadless,
     "headless",
     {nullptr, nullptr},
     true,
     AutoCondition::kAlways,
     false,
     parse_own_option<&frontends::FrontendOptions::headless, frontends::kHeadlessOptionLines>},
};

// Line i is choice i + 1, so that every choice but kAuto has its line.
constexpr bool every_choice_has_its_line() {
  if (std::size(kFrontends) != static_cast<std::size_t>(UiChoice::kCount) - 1) return false;
  for (std::size_t i = 0; i < std::size(kFrontends); ++i)
    if (kFrontends[i].choice != static_cast<UiChoice>(i + 1)) return false;
  return true;
}
static_assert(every_choice_has_its_line(), "kFrontends needs one line per UiChoice, in the order of the choices");
static_assert(std::end(kFrontends)[-1].automatic == AutoCondition::kAlways &&
                  !std::end(kFrontends)[-1].automatic_falls_through,
              "--ui=auto needs a last line that it always takes");

// Any choice but kAuto.
constexpr const RegisteredFrontend& registered(UiChoice choice) {
  return kFrontends[static_cast<std::size_t>(choice) - 1];
}

}  // namespace perudan::app
