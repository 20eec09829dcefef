// The picture cut into a fixed grid of cell-aligned tiles, and which of
// them a change of the screen alters: only those are sent, so a ball costs
// a tile or two, not the whole picture. The grid is fixed so that a tile
// only ever replaces the same tile (an image protocol may keep each one).
#pragma once

#include <vector>

#include "frontends/terminal/picture_layout.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

struct Tile {
  int index = 0;               // in the grid, row by row
  int column = 0, row = 0;     // top left cell in the picture
  int columns = 0, rows = 0;   // cells
  std::vector<machine::Rgb> pixels;  // columns x rows cells of pixels, row-major
};

class TileDiff {
 public:
  static constexpr int kTileColumns = 4;  // cells; a tile is one cell row high
  explicit TileDiff(const PictureLayout& layout);

  // The tiles touched by the screen pixels in `changed` whose picture
  // pixels differ from those last returned (every tile after forget()),
  // in grid order; they count as sent from then on.
  std::vector<Tile> update(const machine::Image& screen, const machine::DirtyRect& changed);

  void forget() { known_ = false; }
  const PictureLayout& layout() const { return layout_; }

 private:
  Tile make_tile(const machine::Image& screen, int tile_column, int tile_row) const;

  PictureLayout layout_;
  int tiles_across_;
  std::vector<machine::Rgb> shown_;  // the picture as sent
  bool known_ = false;
};

}  // namespace perudan::frontends
