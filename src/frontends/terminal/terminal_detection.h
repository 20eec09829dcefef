// Which format the terminal gets for --terminal-format=auto, from the
// environment (chafa's terminal database) and the terminal's answers to
// the start-up queries; and the pixel size of its cells. Pure, so it is
// tested on canned environments and answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_options.h"

namespace perudan::frontends {

// The secondary device attributes (tmux and GNU screen name themselves
// there), the cell size and text area size in pixels, then the primary
// device attributes: every terminal answers those, and in order, so their
// answer closes the others'.
inline constexpr std::string_view kTerminalQueries = "\x1b[>c\x1b[16t\x1b[14t\x1b[c";
// Then, only where that was answered and by no multiplexer (which would
// take the APC for a title), a kitty graphics query (a one-pixel image
// that is only checked), closed again by the device attributes.
inline constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

struct TerminalAnswers {
  bool attributes = false;      // the device attributes came back
  bool sixels = false;          // ... and list sixel graphics (4)
  bool kitty_graphics = false;  // the kitty query was answered OK
  int cell_width = 0, cell_height = 0;  // pixels, from CSI 16 t; 0 = not told
  int area_width = 0, area_height = 0;  // pixels of the text area, from CSI 14 t
  bool multiplexer = false;  // the secondary attributes are tmux's (84) or GNU screen's (83)
  friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

// Takes the answers out of `bytes` (what the terminal sent so far) into
// *answers; every other byte (keys typed meanwhile, and an answer cut
// short at the end, whose rest may still come) goes to *rest. True once
// the device attributes are complete, which ends the wait.
bool read_answers(std::string_view bytes, TerminalAnswers* answers, std::string* rest);

// tmux and GNU screen pass no images by default.
bool in_multiplexer(const std::vector<std::string>& environment);

// Whether the queries are worth sending: not for symbols, nor in a
// multiplexer or the Linux console unless a pixel format is forced.
bool wants_queries(TerminalFormat requested, const std::vector<std::string>& environment);

// A pixel format needs the cell size: from the window size ioctl (pixels
// over cells), else the answers; {0, 0} when unknown. A size no font has
// (above kMaxCellPixels a side) is no answer: a terminal may say anything.
inline constexpr int kMaxCellPixels = 256;
struct CellSize {
  int width = 0, height = 0;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};
CellSize cell_size(int columns, int rows, int ioctl_x_pixels, int ioctl_y_pixels, const TerminalAnswers& answers);

// The format to use: the requested one unless auto; for auto, kitty or
// iTerm2 where the terminal or the database says so, sixels where the
// device attributes (or, without them, the database) list them, else
// symbols; and symbols where no query is sent (a multiplexer, the Linux
// console) or when the cell size is unknown.
TerminalFormat choose_format(TerminalFormat requested, const std::vector<std::string>& environment,
                             const TerminalAnswers& answers, CellSize cells);

}  // namespace perudan::frontends
