#include "frontends/terminal/pixel_screen.h"

#include <cassert>

#include "platform/machine/changed_area.h"

namespace perudan::frontends {

void PixelScreen::set_layout(const PictureLayout& layout) {
  tiles_.emplace(layout, kTileColumns);
  terminal_known_ = false;
}

std::string PixelScreen::place(const std::vector<Tile>& tiles) {
  std::string out;
  for (const Tile& tile : tiles) {
    out += "\x1b[" + std::to_string(tile.row + 1) + ";" + std::to_string(tile.column + 1) + "H";
    out += encoder_.encode(tile, tiles_->layout());
  }
  return out;
}

std::string PixelScreen::update(const machine::Machine& machine) {
  assert(tiles_ && "the picture has no place yet");
  machine::DirtyRect area = machine::changed_area(machine);
  if (!image_composed_) area.add_all();
  image_composed_ = true;
  // compose_into redraws whole cells; those may have changed too.
  area = machine::compose_into(machine, image_, area);
  std::string out;
  if (!terminal_known_) {
    out = "\x1b[0m\x1b[H\x1b[2J" + encoder_.forget_all();
    tiles_->forget();
    terminal_known_ = true;
  }
  std::vector<Tile> tiles = tiles_->update(image_, area);
  if (format_ != TerminalFormat::kKitty && tiles.size() > 1) {
    std::vector<Tile> blocks;
    for (const CellBlock& b : group_tiles(tiles)) blocks.push_back(tiles_->sent_region(b.column, b.row, b.columns, b.rows));
    tiles = std::move(blocks);
  }
  std::string placed = place(tiles);
  // kitty keeps each tile as an image of its own and cannot join them:
  // where many change (a new screen), one image of the whole picture in
  // place of them all may cost less than their headers. A ball and the
  // readout touch fewer, and do not pay for trying.
  if (format_ == TerminalFormat::kKitty && tiles.size() > kFewTiles) {
    const PictureLayout& layout = tiles_->layout();
    std::string whole = encoder_.forget_all() + place({tiles_->sent_region(0, 0, layout.columns, layout.rows)});
    if (whole.size() < placed.size()) placed = std::move(whole);
  }
  out += placed;
  return out;
}

}  // namespace perudan::frontends
