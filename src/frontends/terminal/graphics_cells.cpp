#include "frontends/terminal/graphics_cells.h"

#include <chafa.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/machine/cell_rect.h"
#include "platform/machine/palette.h"

namespace perudan::frontends {

namespace {

using machine::kCellHeight;
using machine::kCellWidth;
using machine::Machine;

// chafa measures a cell in 8 x 8 of its own pixels; a quadrant is 4 x 4 of
// them and 4 x 8 of the plane's.
constexpr int kChafaCell = 8;
constexpr int kQuadrantWidth = kCellWidth / 2;
constexpr int kQuadrantHeight = kCellHeight / 2;

std::uint8_t quadrant_colour(const Machine& machine, int x0, int y0) {
  std::array<int, 8> counts{};
  for (int y = y0; y < y0 + kQuadrantHeight; ++y)
    for (int x = x0; x < x0 + kQuadrantWidth; ++x) ++counts[machine.pixel(x, y)];
  std::uint8_t best = 0;
  int best_count = 0;
  for (std::uint8_t colour = 1; colour < 8; ++colour) {
    if (counts[colour] > best_count) {
      best = colour;
      best_count = counts[colour];
    }
  }
  return best;
}

std::uint8_t nearest_palette_index(gint packed_rgb) {
  const int r = (packed_rgb >> 16) & 0xFF, g = (packed_rgb >> 8) & 0xFF, b = packed_rgb & 0xFF;
  std::uint8_t best = 0;
  int best_distance = 1 << 30;
  for (std::uint8_t i = 0; i < 8; ++i) {
    const machine::Rgb p = machine::kPalette[i];
    const int distance = (r - p.r) * (r - p.r) + (g - p.g) * (g - p.g) + (b - p.b) * (b - p.b);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// Each block symbol and the one that covers the rest of the cell. chafa
// may draw a shape in black on a colour; it reads better, and copies
// better as text, as the colour on black.
constexpr std::array<std::pair<char32_t, char32_t>, 8> kComplements = {{
    {U'▀', U'▄'}, {U'▌', U'▐'}, {U'▘', U'▟'}, {U'▝', U'▙'},
    {U'▖', U'▜'}, {U'▗', U'▛'}, {U'▚', U'▞'}, {U' ', U'█'},
}};

char32_t complement(char32_t code) {
  for (const auto& [a, b] : kComplements) {
    if (code == a) return b;
    if (code == b) return a;
  }
  return 0;
}

// One form for each look: a blank shows only its background, and a shape
// is drawn in its colour on black wherever the cell has black.
TerminalCell normalised(TerminalCell cell) {
  if (cell.code == U'█') cell = TerminalCell{U' ', 7, cell.foreground};
  if (cell.code == U' ' || cell.foreground == cell.background) return TerminalCell{U' ', 7, cell.background};
  if (cell.foreground == 0) {
    if (const char32_t other = complement(cell.code)) cell = TerminalCell{other, cell.background, 0};
  }
  return cell;
}

}  // namespace

GraphicsCells::GraphicsCells() : config_(chafa_canvas_config_new()), symbols_(chafa_symbol_map_new()) {
  // One thread: the cells are few, and no helper threads outlive a frame.
  chafa_set_n_threads(1);
  chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_HALF |
                                                                      CHAFA_SYMBOL_TAG_QUAD));
  chafa_canvas_config_set_symbol_map(config_, symbols_);
  chafa_canvas_config_set_canvas_mode(config_, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_color_space(config_, CHAFA_COLOR_SPACE_RGB);
  chafa_canvas_config_set_color_extractor(config_, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_dither_mode(config_, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config_, FALSE);
  chafa_canvas_config_set_work_factor(config_, 1.0f);
}

GraphicsCells::~GraphicsCells() {
  chafa_canvas_config_unref(config_);
  chafa_symbol_map_unref(symbols_);
}

void GraphicsCells::update(const Machine& machine, const machine::DirtyRect& pixels) {
  const machine::CellRect touched = machine::cells_touched(pixels);
  if (touched.empty()) return;
  const int first_column = touched.first_column, first_row = touched.first_row;
  const int columns = touched.columns(), rows = touched.rows();

  const int width = columns * kChafaCell, height = rows * kChafaCell;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int qy = 0; qy < rows * 2; ++qy) {
    for (int qx = 0; qx < columns * 2; ++qx) {
      const machine::Rgb colour = machine::kPalette[quadrant_colour(
          machine, first_column * kCellWidth + qx * kQuadrantWidth, first_row * kCellHeight + qy * kQuadrantHeight)];
      for (int y = qy * kChafaCell / 2; y < (qy + 1) * kChafaCell / 2; ++y) {
        for (int x = qx * kChafaCell / 2; x < (qx + 1) * kChafaCell / 2; ++x) {
          std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
          p[0] = colour.r;
          p[1] = colour.g;
          p[2] = colour.b;
        }
      }
    }
  }

  chafa_canvas_config_set_geometry(config_, columns, rows);
  ChafaCanvas* canvas = chafa_canvas_new(config_);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), width, height, width * 3);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      gint foreground = 0, background = 0;
      chafa_canvas_get_colors_at(canvas, column, row, &foreground, &background);
      cells_[cell_index(first_row + row, first_column + column)] =
          normalised(TerminalCell{chafa_canvas_get_char_at(canvas, column, row), nearest_palette_index(foreground),
                                  nearest_palette_index(background), false, CellSpan::kOne});
    }
  }
  chafa_canvas_unref(canvas);
}

}  // namespace perudan::frontends
