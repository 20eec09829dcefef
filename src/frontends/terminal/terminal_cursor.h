// The terminal's own cursor stands for the text cursor: shown at the input
// position while the program waits for a typed line, hidden otherwise (the
// session hides it at start and shows it again at the end).
#pragma once

#include <string>

#include "platform/machine/machine.h"

namespace perudan::frontends {

class TerminalCursor {
 public:
  // The bytes that bring the terminal's cursor in line with the machine;
  // `frame_written`: other output has moved it since the last call. Empty
  // when nothing changes. Moves the cursor when it shows it: tell the
  // frame writer its position is unknown then.
  // `hidden_row`: the text row the terminal leaves out (row_view.h), -1
  // for none.
  std::string update(const machine::Machine& machine, bool frame_written, int hidden_row = -1);

  // The terminal was cleared or left (a message, a redraw): the cursor's
  // state there is unknown.
  void forget() { known_ = false; }

 private:
  bool known_ = false;
  bool shown_ = false;
  int row_ = -1, column_ = -1;
};

}  // namespace perudan::frontends
