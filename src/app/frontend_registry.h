// The front-ends perudan can run, for the launcher's --ui and the process
// entry; the build's side of the same list is PERUDAN_LOADABLE_FRONTENDS
// (CMakeLists.txt), which the modules' builds, their installation and the
// test filters follow.
//
// To add a front-end NAME: write frontends/NAME/ (a Frontend, and
// NAME_module.cpp exporting the entry named here); give it a UiChoice and
// a line below; add NAME to PERUDAN_LOADABLE_FRONTENDS with an option
// PERUDAN_NAME and its perudan_loadable_frontend() call (src/CMakeLists.txt),
// which defines PERUDAN_HAVE_NAME; name its tests NAME_*_test.cpp and
// NAME_*_test.sh.
#pragma once

#include <string_view>

#include "frontends/common/frontend_module.h"

#ifndef PERUDAN_HAVE_WINDOW
#define PERUDAN_HAVE_WINDOW 0
#endif
#ifndef PERUDAN_HAVE_TERMINAL
#define PERUDAN_HAVE_TERMINAL 0
#endif

namespace perudan::app {

// What --ui names; kAuto picks one (run.cpp says how).
enum class UiChoice { kAuto, kWindow, kTerminal, kHeadless };

struct RegisteredFrontend {
  UiChoice choice;
  std::string_view name;  // --ui=NAME
  // Its module and entry; none for the headless front-end, which is built
  // into the executable.
  frontends::FrontendModule module;
  bool available;  // built in this build
};

inline constexpr RegisteredFrontend kFrontends[] = {
    {UiChoice::kWindow, "window", {"perudan-window.so", "perudan_make_window_frontend"}, PERUDAN_HAVE_WINDOW != 0},
    {UiChoice::kTerminal, "terminal", {"perudan-terminal.so", "perudan_make_terminal_frontend"},
     PERUDAN_HAVE_TERMINAL != 0},
    {UiChoice::kHeadless, "headless", {nullptr, nullptr}, true},
};

constexpr const RegisteredFrontend& registered(UiChoice choice) {
  for (const RegisteredFrontend& frontend : kFrontends)
    if (frontend.choice == choice) return frontend;
  return kFrontends[0];  // never: every choice but kAuto has its line
}

}  // namespace perudan::app
