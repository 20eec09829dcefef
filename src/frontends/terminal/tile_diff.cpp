#include "frontends/terminal/tile_diff.h"

#include <algorithm>

#include "frontends/terminal/picture_scale.h"

namespace perudan::frontends {

namespace {

// The picture pixels whose screen spans may meet screen pixels [first,
// last] along one axis: one more on each side covers the rounding.
void picture_range(int first, int last, int screen_size, int picture_size, int* from, int* to) {
  *from = std::max(0, static_cast<int>(static_cast<long long>(first) * picture_size / screen_size) - 1);
  *to = std::min(picture_size - 1, static_cast<int>(static_cast<long long>(last + 1) * picture_size / screen_size) + 1);
}

}  // namespace

TileDiff::TileDiff(const PictureLayout& layout)
    : layout_(layout),
      tiles_across_((layout.columns + kTileColumns - 1) / kTileColumns),
      shown_(static_cast<std::size_t>(layout.width()) * layout.height()) {}

int TileDiff::whole_index() const { return tiles_across_ * layout_.rows; }

Tile TileDiff::make_tile(const machine::Image& screen, int column, int row, int columns, int rows) const {
  Tile tile;
  tile.index = columns == layout_.columns && rows == layout_.rows ? whole_index()
                                                                  : row * tiles_across_ + column / kTileColumns;
  tile.column = column;
  tile.row = row;
  tile.columns = columns;
  tile.rows = rows;
  const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
  const int width = tile.columns * layout_.cell_width, height = tile.rows * layout_.cell_height;
  tile.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) tile.pixels.push_back(picture_pixel(screen, layout_, x, y));
  return tile;
}

std::vector<Tile> TileDiff::update(const machine::Image& screen, const machine::DirtyRect& changed) {
  if (!known_) {
    known_ = true;
    Tile whole = make_tile(screen, 0, 0, layout_.columns, layout_.rows);
    shown_ = whole.pixels;
    return {std::move(whole)};
  }
  if (changed.empty()) return {};
  int x0, x1, y0, y1;
  picture_range(changed.x0, changed.x1, screen.width, layout_.width(), &x0, &x1);
  picture_range(changed.y0, changed.y1, screen.height, layout_.height(), &y0, &y1);
  const int tile_width = layout_.cell_width * kTileColumns;
  std::vector<Tile> tiles;
  for (int row = y0 / layout_.cell_height; row <= y1 / layout_.cell_height; ++row) {
    for (int across = x0 / tile_width; across <= x1 / tile_width; ++across) {
      const int column = across * kTileColumns;
      Tile tile = make_tile(screen, column, row, std::min(kTileColumns, layout_.columns - column), 1);
      const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
      const int width = tile.columns * layout_.cell_width;
      bool differs = false;
      for (int y = 0; y < layout_.cell_height; ++y) {
        auto shown = shown_.begin() + static_cast<std::ptrdiff_t>(top + y) * layout_.width() + left;
        auto fresh = tile.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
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
