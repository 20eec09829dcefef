// One tile of the picture in the terminal's image protocol: sixels written
// by chafa, or a PNG in the kitty graphics protocol or as an iTerm2 inline
// image (png_tile.h). The bytes draw the tile at the cursor; the caller
// places the cursor.
#pragma once

#include <string>

#include "frontends/terminal/terminal_options.h"
#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/tile_diff.h"

struct ChafaTermInfo;

namespace perudan::frontends {

class PixelEncoder {
 public:
  // `format` is a pixel format; `environment` is the process's, NULL-ended,
  // from which chafa takes the terminal's own forms of the sixel sequences.
  PixelEncoder(TerminalFormat format, char** environment);
  ~PixelEncoder();
  PixelEncoder(const PixelEncoder&) = delete;
  PixelEncoder& operator=(const PixelEncoder&) = delete;

  std::string encode(const Tile& tile, const PictureLayout& layout);

  // What removes every image this encoder placed, before a full redraw
  // (kitty keeps them apart from the text); empty where clearing the
  // screen does it.
  std::string forget_all() const;

 private:
  std::string sixel_tile(const Tile& tile, const PictureLayout& layout);

  TerminalFormat format_;
  ChafaTermInfo* info_ = nullptr;  // sixels only
};

}  // namespace perudan::frontends
