// One tile of the picture as a PNG image, in the kitty graphics protocol
// or as an iTerm2 inline image: an indexed PNG of the few colours a tile
// holds is some 30 times smaller than the raw pixels or the TIFF that
// chafa writes for them. The bytes draw the tile at the cursor, scaled to
// its cells; the caller places the cursor.
#pragma once

#include <string>

#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/tile_diff.h"

namespace perudan::frontends {

// Each tile keeps its own image id (its index + 1), so that a new tile
// replaces the old one in kitty's store instead of piling up; no answer
// is asked for.
std::string kitty_png_tile(const Tile& tile, const PictureLayout& layout);

std::string iterm_png_tile(const Tile& tile, const PictureLayout& layout);

}  // namespace perudan::frontends
