// The text plane as a screen reader's copy reads it: the rows as text,
// where reverse video marks them and where a typed line goes. Positions
// in a row count characters, which are UTF-16 units too: every character
// the plane shows lies in the Basic Multilingual Plane.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace perudan::frontends {

// Characters first to end - 1 of a row.
struct TextSpan {
  int row = 0, first = 0, end = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

struct ScreenText {
  std::array<std::string, machine::kTextRows> rows;  // UTF-8, trailing blanks removed
  // Per row with reverse video, from its first reverse-video cell to its
  // last, without the blanks past the row's text; none where only those.
  std::vector<TextSpan> highlights;
  // Where the typed line goes while the program waits for one; row -1 otherwise.
  int input_row = -1, input_at = 0;
};

ScreenText read_screen_text(const machine::Machine& machine);

}  // namespace perudan::frontends
