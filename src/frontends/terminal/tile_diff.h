// The picture cut into a fixed grid of cell-aligned tiles, and which of
// them a change of the screen alters: only those are sent, so a ball costs
// a tile or two, not the whole picture. The grid is fixed so that a tile
// only ever replaces the same tile (an image protocol may keep each one).
// What is new as a whole goes as one tile of the whole picture: a
// terminal keeps a limited number of separate images (xterm some sixty)
// and merges a small one into the image it lands on.
#pragma once

#include <vector>

#include "frontends/terminal/picture_layout.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

struct Tile {
  int index = 0;               // in the grid, row by row; the whole picture is kWhole
  int column = 0, row = 0;     // top left cell in the picture
  int columns = 0, rows = 0;   // cells
  std::vector<machine::Rgb> pixels;  // columns x rows cells of pixels, row-major
};

class TileDiff {
 public:
  // Tiles `tile_columns` cells wide and one cell row high.
  TileDiff(const PictureLayout& layout, int tile_columns);

  // The index of the tile that is the whole picture: after the grid's.
  int whole_index() const;

  // The tiles touched by the screen pixels in `changed` whose picture
  // pixels differ from those last returned, in grid order (after
  // forget(), the whole picture); they count as sent from then on.
  std::vector<Tile> update(const machine::Image& screen, const machine::DirtyRect& changed);

  // The picture as last returned, over any block of cells.
  Tile sent_region(int column, int row, int columns, int rows) const;

  void forget() { known_ = false; }
  const PictureLayout& layout() const { return layout_; }

 private:
  Tile blank_tile(int column, int row, int columns, int rows) const;  // no pixels yet
  Tile make_tile(const machine::Image& screen, int column, int row, int columns, int rows) const;

  PictureLayout layout_;
  int tile_columns_;
  int tiles_across_;
  std::vector<machine::Rgb> shown_;  // the picture as sent
  bool known_ = false;
};

// Changed tiles that touch (also at a corner) drawn as one image, the
// bounding block of cells of each group, in the order of their first tile:
// a ball is one image, the live readout another. Fewer images cost less
// per image (a sixel palette is 200 bytes) where the terminal takes any
// block of cells (sixels, iTerm2).
struct CellBlock {
  int column = 0, row = 0, columns = 0, rows = 0;
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};
std::vector<CellBlock> group_tiles(const std::vector<Tile>& tiles);

}  // namespace perudan::frontends
