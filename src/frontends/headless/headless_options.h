// The headless front-end's own options, and the lines that parse them.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/option_line.h"

namespace perudan::frontends {

struct HeadlessOptions {
  // End the run once this ball of the session is drawn; 0 = never.
  int stop_at_ball = 0;
};

inline constexpr int kMaxStopAtBall = 1000000000;

inline constexpr OptionLine<HeadlessOptions> kHeadlessOptionLines[] = {
    {"--stop-at-ball", true,
     [](std::string_view name, std::string_view value, HeadlessOptions& options) {
       if (!parse_count(value, kMaxStopAtBall, &options.stop_at_ball) || options.stop_at_ball == 0)
         return "invalid value " + frontends::quoted(value) + " for " + frontends::quoted(name) +
                " (a whole number from 1 to " + std::to_string(kMaxStopAtBall) + ")";
       return std::string();
     }},
};

}  // namespace perudan::frontends
