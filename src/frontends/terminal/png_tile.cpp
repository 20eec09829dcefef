#include "frontends/terminal/png_tile.h"

#include <glib.h>

#include <cassert>

#include "frontends/common/png_encoding.h"

namespace perudan::frontends {

namespace {

// kitty takes the base64 data in escapes of at most this many bytes.
constexpr std::size_t kKittyChunk = 4096;

std::string tile_png(const Tile& tile, const PictureLayout& layout) {
  const int width = tile.columns * layout.cell_width, height = tile.rows * layout.cell_height;
  assert(tile.pixels.size() == static_cast<std::size_t>(width) * height && "tile pixels do not fit its cells");
  return encode_png(tile.pixels, width, height, PngColours::kIndexed);
}

std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace

std::string kitty_png_tile(const Tile& tile, const PictureLayout& layout) {
  const std::string data = base64(tile_png(tile, layout));
  std::string out = "\x1b_Ga=T,i=" + std::to_string(tile.index + 1) + ",q=2,f=100,c=" + std::to_string(tile.columns) +
                    ",r=" + std::to_string(tile.rows) + ",";
  for (std::size_t at = 0;; at += kKittyChunk) {
    const bool last = at + kKittyChunk >= data.size();
    if (at > 0) out += "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kKittyChunk);
    out += "\x1b\\";
    if (last) return out;
  }
}

std::string iterm_png_tile(const Tile& tile, const PictureLayout& layout) {
  const std::string png = tile_png(tile, layout);
  // The size in cells, as chafa gives it: the image covers its cells
  // whatever their size in pixels.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) + ";width=" + std::to_string(tile.columns) +
         ";height=" + std::to_string(tile.rows) + ";preserveAspectRatio=0:" + base64(png) + "\a";
}

}  // namespace perudan::frontends
