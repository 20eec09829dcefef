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

Tile TileDiff::make_tile(const machine::Image& screen, int tile_column, int tile_row) const {
  Tile tile;
  tile.index = tile_row * tiles_across_ + tile_column;
  tile.column = tile_column * kTileColumns;
  tile.row = tile_row;
  tile.columns = std::min(kTileColumns, layout_.columns - tile.column);
  tile.rows = 1;
  const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
  const int width = tile.columns * layout_.cell_width, height = tile.rows * layout_.cell_height;
  tile.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) tile.pixels.push_back(picture_pixel(screen, layout_, x, y));
  return tile;
}

std::vector<Tile> TileDiff::update(const machine::Image& screen, const machine::DirtyRect& changed) {
  int x0 = 0, x1 = layout_.width() - 1, y0 = 0, y1 = layout_.height() - 1;
  if (known_) {
    if (changed.empty()) return {};
    picture_range(changed.x0, changed.x1, screen.width, layout_.width(), &x0, &x1);
    picture_range(changed.y0, changed.y1, screen.height, layout_.height(), &y0, &y1);
  }
  const int cell_width = layout_.cell_width * kTileColumns;
  std::vector<Tile> tiles;
  for (int row = y0 / layout_.cell_height; row <= y1 / layout_.cell_height; ++row) {
    for (int column = x0 / cell_width; column <= x1 / cell_width; ++column) {
      Tile tile = make_tile(screen, column, row);
      const int left = tile.column * layout_.cell_width, top = tile.row * layout_.cell_height;
      const int width = tile.columns * layout_.cell_width;
      bool differs = !known_;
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
  known_ = true;
  return tiles;
}

}  // namespace perudan::frontends
