// The graphics plane as terminal cells, through chafa's symbol output.
//
// Each cell (8 x 16 pixels) is split into 2 x 2 quadrants; a quadrant takes
// the commonest non-black colour among its 4 x 8 pixels, so a one-pixel
// axis or trail still shows at cell resolution instead of averaging away.
// chafa then picks the block or quadrant symbol and its two colours. Each
// cell depends only on its own pixels, so redrawing part of the plane
// gives the same cells as redrawing all of it.
#pragma once

#include "frontends/terminal/terminal_cell.h"
#include "platform/machine/machine.h"

struct ChafaCanvasConfig;
struct ChafaSymbolMap;

namespace perudan::frontends {

class GraphicsCells {
 public:
  GraphicsCells();
  ~GraphicsCells();
  GraphicsCells(const GraphicsCells&) = delete;
  GraphicsCells& operator=(const GraphicsCells&) = delete;

  // Recomputes the cells that `pixels` (a changed region) touches.
  void update(const machine::Machine& machine, const machine::DirtyRect& pixels);

  const CellGrid& cells() const { return cells_; }

 private:
  ChafaCanvasConfig* config_;
  ChafaSymbolMap* symbols_;
  CellGrid cells_{};
};

}  // namespace perudan::frontends
