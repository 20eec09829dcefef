// The window front-end's own options, and the lines that parse them.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/option_line.h"

namespace perudan::frontends {

// How tall a machine pixel shows in the window: square, or 1.2 times as
// tall as wide, as on the 4:3 monitor the 640 x 400 screen filled.
enum class PixelAspect { kSquare, kFourThree };

struct WindowOptions {
  // Window scale factor; 0 = the largest that fits the display.
  int scale = 0;
  PixelAspect aspect = PixelAspect::kSquare;
};

inline constexpr int kMaxWindowScale = 16;
inline constexpr Named<PixelAspect> kPixelAspects[] = {{"16:10", PixelAspect::kSquare},
                                                       {"4:3", PixelAspect::kFourThree}};

inline constexpr OptionLine<WindowOptions> kWindowOptionLines[] = {
    {"--scale", true,
     [](std::string_view name, std::string_view value, WindowOptions& options) {
       if (!parse_count(value, kMaxWindowScale, &options.scale))
         return "invalid value " + frontends::quoted(value) + " for " + frontends::quoted(name) +
                " (a whole number from 0 to " + std::to_string(kMaxWindowScale) + ")";
       return std::string();
     }},
    {"--aspect", true,
     [](std::string_view name, std::string_view value, WindowOptions& options) {
       return pick(kPixelAspects, name, value, &options.aspect);
     }},
};

}  // namespace perudan::frontends
