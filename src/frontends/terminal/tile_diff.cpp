/*
 * Compares changed parts of the picture, tile by tile, with a copy of the pixels last returned,
 * and gives back the tiles that differ. The first update, and the first after forget(), returns
 * the whole picture and fills the copy; later ones map the changed screen rectangle to picture
 * pixels, then to tiles. The copy counts a tile as sent once it is returned, so a caller that
 * loses one has to call forget(). sent_region reads from the same copy, so it can fill the blocks
 * group_tiles makes.
 */
#include "frontends/terminal/tile_diff.h"

#include <algorithm>

#include "frontends/terminal/picture_scale.h"

namespace perudan::frontends {

// Rounds up, so a narrower last tile covers the rest: 81 columns in tiles of 8 give (81 + 7) / 8 =
// 11 across, the last one column wide.
TileDiff::TileDiff(const PictureLayout& layout, int tile_columns)
    : layout_(layout),
      tile_columns_(tile_columns),
      tiles_across_((layout.columns + tile_columns - 1) / tile_columns),
      shown_(static_cast<std::size_t>(layout.width()) * layout.height()) {}

int TileDiff::whole_index() const { return tiles_across_ * layout_.rows; }

Tile TileDiff::make_tile(const machine::Image& screen, int column, int row, int columns, int rows) const {
  Tile tile = blank_tile(column, row, columns, rows);
  const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
  const int width = tile.columns * layout_.cell_width, height = tile.rows * layout_.cell_height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) tile.pixels.push_back(picture_pixel(screen, layout_, x, y));
  return tile;
}

Tile TileDiff::blank_tile(int column, int row, int columns, int rows) const {
  Tile tile;
  // A smaller block takes the index of the grid tile holding its top left cell, whatever its size,
  // so a region's index need not be unique.
  tile.index = columns == layout_.columns && rows == layout_.rows ? whole_index()
                                                                  : row * tiles_across_ + column / tile_columns_;
  tile.column = column;
  tile.row = row;
  tile.columns = columns;
  tile.rows = rows;
  tile.pixels.reserve(static_cast<std::size_t>(columns) * layout_.cell_width * rows * layout_.cell_height);
  return tile;
}

Tile TileDiff::sent_region(int column, int row, int columns, int rows) const {
  Tile tile = blank_tile(column, row, columns, rows);
  const int left = column * layout_.cell_width, top = row * layout_.cell_height;
  const int width = columns * layout_.cell_width, height = rows * layout_.cell_height;
  for (int y = top; y < top + height; ++y) {
    // The block must lie within the picture, as no bound is checked.
    const auto start = shown_.begin() + static_cast<std::ptrdiff_t>(y) * layout_.width() + left;
    tile.pixels.insert(tile.pixels.end(), start, start + width);
  }
  return tile;
}

std::vector<CellBlock> group_tiles(const std::vector<Tile>& tiles) {
  // Union of touching tiles, by a flood over the list (a frame changes few).
  std::vector<int> group(tiles.size(), -1);
  std::vector<CellBlock> blocks;
  auto touch = [](const Tile& a, const Tile& b) {
    // With <=, a shared edge or corner is enough: in one row, a tile at column 0, 4 wide, touches
    // one at column 4 (4 <= 0 + 4), not one at column 5.
    return a.column <= b.column + b.columns && b.column <= a.column + a.columns && a.row <= b.row + b.rows &&
           b.row <= a.row + a.rows;
  };
  for (std::size_t first = 0; first < tiles.size(); ++first) {
    if (group[first] >= 0) continue;
    const int id = static_cast<int>(blocks.size());
    group[first] = id;
    std::vector<std::size_t> pending{first};
    int x0 = tiles[first].column, y0 = tiles[first].row;
    int x1 = x0 + tiles[first].columns, y1 = y0 + tiles[first].rows;
    while (!pending.empty()) {
      const std::size_t at = pending.back();
      pending.pop_back();
      for (std::size_t other = 0; other < tiles.size(); ++other) {
        if (group[other] >= 0 || !touch(tiles[at], tiles[other])) continue;
        // Marked when queued, so no tile is queued twice.
        group[other] = id;
        pending.push_back(other);
        x0 = std::min(x0, tiles[other].column);
        y0 = std::min(y0, tiles[other].row);
        x1 = std::max(x1, tiles[other].column + tiles[other].columns);
        y1 = std::max(y1, tiles[other].row + tiles[other].rows);
      }
    }
    blocks.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return blocks;
}

std::vector<Tile> TileDiff::update(const machine::Image& screen, const machine::DirtyRect& changed) {
  // The whole picture goes here even if `changed` is empty.
  if (!known_) {
    known_ = true;
    Tile whole = make_tile(screen, 0, 0, layout_.columns, layout_.rows);
    shown_ = whole.pixels;
    return {std::move(whole)};
  }
  if (changed.empty()) return {};
  int x0, x1, y0, y1;
  // The rectangle's ends are inclusive, picture_range's are not: hence the + 1 here and the
  // decrements after.
  picture_range(Axis::kAcross, changed.x0, changed.x1 + 1, layout_.width(), screen.width, &x0, &x1);
  picture_range(Axis::kDown, changed.y0, changed.y1 + 1, layout_.height(), screen.height, &y0, &y1);
  --x1;  // inclusive from here
  --y1;
  const int tile_width = layout_.cell_width * tile_columns_;
  std::vector<Tile> tiles;
  for (int row = y0 / layout_.cell_height; row <= y1 / layout_.cell_height; ++row) {
    for (int across = x0 / tile_width; across <= x1 / tile_width; ++across) {
      const int column = across * tile_columns_;
      Tile tile = make_tile(screen, column, row, std::min(tile_columns_, layout_.columns - column), 1);
      const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
      const int width = tile.columns * layout_.cell_width;
      bool differs = false;
      for (int y = 0; y < layout_.cell_height; ++y) {
        auto shown = shown_.begin() + static_cast<std::ptrdiff_t>(top + y) * layout_.width() + left;
        auto fresh = tile.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
        // No break at the first difference: the tile is returned whole, so each differing row must
        // reach the copy, or a later update would compare with stale pixels.
        if (!std::equal(fresh, fresh + width, shown)) {
          differs = true;
          std::copy(fresh, fresh + width, shown);
        }
      }
      if (differs) tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

}  // namespace perudan::frontends
