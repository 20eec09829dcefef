// The terminal front-end's picture in a pixel format: the composed screen
// (both planes, as --screenshot writes it) scaled to the picture's cells,
// sent as the tiles that changed since the last frame, each placed with a
// cursor move: kitty tile by tile, since it keeps each tile as an image of
// its own; the others in blocks of touching tiles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/terminal/pixel_encoder.h"
#include "frontends/terminal/tile_diff.h"
#include "platform/machine/machine.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

class PixelScreen {
 public:
  PixelScreen(TerminalFormat format, char** environment) : format_(format), encoder_(format, environment) {}

  // Rows the picture leaves free at the bottom: a sixel tile's last band
  // may reach into the row below it, and the cursor goes below that.
  int spare_rows() const { return format_ == TerminalFormat::kSixels ? 2 : 1; }

  // Places the picture anew (start, resize); the next update redraws all.
  void set_layout(const PictureLayout& layout);

  // The bytes that bring the terminal up to date with the machine's
  // changes since they were last taken (the caller clears them).
  std::string update(const machine::Machine& machine);

  const PictureLayout& layout() const { return tiles_->layout(); }

  // What takes the picture off the terminal where it would stay over the
  // shell's text after the run (kitty's images); "" where the terminal's
  // own text replaces it.
  std::string removal() const { return encoder_.forget_all(); }

 private:
  // Tiles of 4 cells: each image costs a header (a sixel palette, a PNG's
  // chunks) that fewer tiles share, while a ball still touches one or two.
  static constexpr int kTileColumns = 4;
  // Changed tiles beyond which kitty may get the whole picture instead.
  static constexpr std::size_t kFewTiles = 16;

  // Each tile at its cell.
  std::string place(const std::vector<Tile>& tiles);

  TerminalFormat format_;
  PixelEncoder encoder_;
  std::optional<TileDiff> tiles_;
  machine::Image image_;
  bool image_composed_ = false;
  bool terminal_known_ = false;
};

}  // namespace perudan::frontends
