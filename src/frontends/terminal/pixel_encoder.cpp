#include "frontends/terminal/pixel_encoder.h"

#include <chafa.h>

#include <cassert>
#include <cstdint>
#include <vector>

#include "frontends/terminal/png_tile.h"

namespace perudan::frontends {

namespace {

constexpr int kSixelBand = 6;  // pixel rows per line of sixels

}  // namespace

PixelEncoder::PixelEncoder(TerminalFormat format, char** environment) : format_(format) {
  assert((format == TerminalFormat::kSixels || format == TerminalFormat::kKitty || format == TerminalFormat::kIterm) &&
         "not a pixel format");
  if (format != TerminalFormat::kSixels) return;
  chafa_set_n_threads(1);
  ChafaTermDb* db = chafa_term_db_get_default();
  info_ = chafa_term_db_detect(db, environment);
  // Where the terminal's own entry has no sixel sequences (the format
  // forced by the user), those of a terminal chafa knows to speak them.
  gchar model_variable[] = "TERM=foot";
  gchar* model_environment[] = {model_variable, nullptr};
  ChafaTermInfo* model = chafa_term_db_detect(db, model_environment);
  chafa_term_info_supplement(info_, model);
  chafa_term_info_unref(model);
}

PixelEncoder::~PixelEncoder() {
  if (info_ != nullptr) chafa_term_info_unref(info_);
}

std::string PixelEncoder::forget_all() const {
  // Delete every image and placement, and free their data.
  return format_ == TerminalFormat::kKitty ? "\x1b_Ga=d,d=A,q=2\x1b\\" : "";
}

std::string PixelEncoder::encode(const Tile& tile, const PictureLayout& layout) {
  if (format_ == TerminalFormat::kKitty) return kitty_png_tile(tile, layout);
  if (format_ == TerminalFormat::kIterm) return iterm_png_tile(tile, layout);
  return sixel_tile(tile, layout);
}

std::string PixelEncoder::sixel_tile(const Tile& tile, const PictureLayout& layout) {
  const int width = tile.columns * layout.cell_width, height = tile.rows * layout.cell_height;
  assert(tile.pixels.size() == static_cast<std::size_t>(width) * height && "tile pixels do not fit its cells");
  // chafa makes a sixel image a whole number of bands high, resampling the
  // rest; rows of transparent pixels below the tile make up the last band
  // instead and leave what is under them as it is.
  // xterm merges a sixel image into one that holds it whole, and keeps
  // only some sixty apart: the whole picture reaches a band further than
  // any tile's last band, so that every tile lands inside it.
  const bool whole = tile.columns == layout.columns && tile.rows == layout.rows;
  const int image_height = (height + kSixelBand - 1) / kSixelBand * kSixelBand + (whole ? kSixelBand : 0);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * image_height * 4, 0);
  for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
    rgba[i * 4] = tile.pixels[i].r;
    rgba[i * 4 + 1] = tile.pixels[i].g;
    rgba[i * 4 + 2] = tile.pixels[i].b;
    rgba[i * 4 + 3] = 0xFF;
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
  // Sixels count pixels only: one cell row as high as the padded image.
  chafa_canvas_config_set_geometry(config, tile.columns, 1);
  chafa_canvas_config_set_cell_geometry(config, layout.cell_width, image_height);
  // The 16 standard colours hold the 8 of the palette exactly, where a
  // palette chafa chose for the tile could drop a rare one.
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_16);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, image_height, width * 4);
  GString* printed = chafa_canvas_print(canvas, info_);
  std::string bytes(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return bytes;
}

}  // namespace perudan::frontends
