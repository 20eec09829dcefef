#include "frontends/terminal/pixel_screen.h"

#include <cassert>

namespace perudan::frontends {

using machine::kCellHeight;
using machine::kCellWidth;

void PixelScreen::set_layout(const PictureLayout& layout) {
  tiles_.emplace(layout);
  terminal_known_ = false;
}

std::string PixelScreen::update(const machine::Machine& machine) {
  assert(tiles_ && "the picture has no place yet");
  machine::DirtyRect area = machine::changed_area(machine);
  if (!image_composed_) area.add_all();
  image_composed_ = true;
  if (!area.empty()) {
    machine::compose_into(machine, image_, area);
    // compose_into redraws whole cells; those may have changed too.
    area.x0 = area.x0 / kCellWidth * kCellWidth;
    area.y0 = area.y0 / kCellHeight * kCellHeight;
    area.x1 = (area.x1 / kCellWidth + 1) * kCellWidth - 1;
    area.y1 = (area.y1 / kCellHeight + 1) * kCellHeight - 1;
  }
  std::string out;
  if (!terminal_known_) {
    out = "\x1b[0m\x1b[H\x1b[2J" + encoder_.forget_all();
    tiles_->forget();
    terminal_known_ = true;
  }
  for (const Tile& tile : tiles_->update(image_, area)) {
    out += "\x1b[" + std::to_string(tile.row + 1) + ";" + std::to_string(tile.column + 1) + "H";
    out += encoder_.encode(tile, tiles_->layout());
  }
  return out;
}

}  // namespace perudan::frontends
