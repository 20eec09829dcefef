// The one symbol the process entry looks up in the window module.
#pragma once

#include <string>

#include "frontends/common/frontend.h"

inline constexpr const char* kWindowModuleFile = "perudan-window.so";
inline constexpr const char* kWindowModuleEntry = "perudan_make_window_frontend";

// Null with *error set, as make_window_frontend; the caller owns the result.
extern "C" perudan::frontends::Frontend* perudan_make_window_frontend(
    const perudan::frontends::FrontendOptions& options, std::string* error);
using WindowModuleEntry = decltype(&perudan_make_window_frontend);
