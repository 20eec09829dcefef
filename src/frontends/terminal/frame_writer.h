// Turns a sequence of terminal pictures into the bytes that draw them:
// only the cells that changed since the last picture, with the fewest
// cursor moves and attribute changes it can tell are needed.
#pragma once

#include <string>

#include "frontends/terminal/terminal_cell.h"

namespace perudan::frontends {

// How the terminal takes colours: 8 basic (SGR 30-37), the 256-colour cube
// (38;5;n) or 24-bit (38;2;r;g;b).
enum class ColourMode { kBasic8, kIndexed256, kTrueColour };

// From $COLORTERM and $TERM (either may be null).
ColourMode colour_mode_from_environment(const char* colorterm, const char* term);

class FrameWriter {
 public:
  explicit FrameWriter(ColourMode mode) : mode_(mode) {}

  // The bytes that bring the terminal from the last picture to `next`;
  // empty when nothing changed. After forget() it redraws everything.
  std::string update(const CellGrid& next);

  // The terminal's contents are unknown (first frame, resize, message).
  void forget() { known_ = false; }

  // Something else moved the terminal's cursor.
  void cursor_moved() { cursor_row_ = cursor_column_ = -1; }

  // The rows the terminal shows (at most 25): cells below them are never
  // drawn, as the cursor cannot go there.
  void set_rows(int rows) { rows_ = rows; }

 private:
  void draw_cell(int row, int column, const TerminalCell& cell, std::string& out);
  void move_to(int row, int column, std::string& out);
  void set_attributes(const TerminalCell& cell, std::string& out);
  std::string colour(bool background, int index) const;

  ColourMode mode_;
  int rows_ = machine::kTextRows;
  bool known_ = false;
  CellGrid shown_{};
  // Where the terminal's cursor is (0-based) and which attributes are in
  // effect, when known; -1 for "not known".
  int cursor_row_ = -1, cursor_column_ = -1;
  int foreground_ = -1, background_ = -1;
  bool reverse_ = false;
  bool attributes_known_ = false;
};

}  // namespace perudan::frontends
