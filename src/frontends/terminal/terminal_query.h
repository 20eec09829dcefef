// Asks the terminal what it can show (see terminal_detection.h) and waits
// a short while for the answers, so a terminal that answers nothing costs
// little at start-up.
#pragma once

#include <chrono>
#include <string>

#include "frontends/terminal/terminal_detection.h"

namespace perudan::frontends {

inline constexpr std::chrono::milliseconds kQueryTimeout{100};

// Input must be in raw mode. Bytes that were no answer (keys typed
// meanwhile) go to *other_bytes, for the key decoder.
TerminalAnswers query_terminal(int input_fd, int output_fd, std::string* other_bytes);

}  // namespace perudan::frontends
