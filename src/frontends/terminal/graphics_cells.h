// The graphics plane as terminal cells, through chafa's symbol output.
//
// Each cell (8 x 16 pixels) is split into 2 columns and 2 (blocks), 3
// (sextants) or 4 (braille) rows of sub-blocks. A sub-block takes white,
// the colour of the axes, their ticks and the separator, when it holds any,
// so those lines stay whole where the trail crosses them; else its
// commonest non-black colour, so a one-pixel line or a ball still shows at
// cell resolution instead of averaging away. A cell keeps two colours
// (white first, then the commonest other), and chafa picks the symbol for
// the pattern. Each cell depends only on its own pixels, so redrawing part
// of the plane gives the same cells as redrawing all of it.
#pragma once

#include "frontends/terminal/terminal_options.h"
#include "frontends/terminal/terminal_cell.h"
#include "platform/machine/machine.h"

struct ChafaCanvasConfig;
struct ChafaSymbolMap;

namespace perudan::frontends {

class GraphicsCells {
 public:
  explicit GraphicsCells(TerminalSymbols symbols);
  ~GraphicsCells();
  GraphicsCells(const GraphicsCells&) = delete;
  GraphicsCells& operator=(const GraphicsCells&) = delete;

  // Recomputes the cells that `pixels` (a changed region) touches.
  void update(const machine::Machine& machine, const machine::DirtyRect& pixels);

  const CellGrid& cells() const { return cells_; }

 private:
  TerminalSymbols symbols_kind_;
  ChafaCanvasConfig* config_;
  ChafaSymbolMap* symbols_;
  CellGrid cells_{};
};

}  // namespace perudan::frontends
