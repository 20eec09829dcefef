#include "frontends/terminal/graphics_cells.h"

#include <chafa.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/machine/cell_rect.h"
#include "platform/machine/palette.h"

namespace perudan::frontends {

namespace {

using machine::kCellHeight;
using machine::kCellWidth;
using machine::Machine;

// chafa measures a cell in 8 x 8 of its own pixels.
constexpr int kChafaCell = 8;
constexpr int kSubColumns = 2;
constexpr int kSubColumnWidth = kCellWidth / kSubColumns;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLineColour = 7;

// Row edges of the sub-blocks: in the plane's pixels (thirds for sextants,
// as fonts draw them) and in chafa's, where its symbols have them.
struct SubRows {
  std::span<const int> plane;
  std::span<const int> chafa;
  ChafaSymbolTags tags;
};

constexpr int kBlockRows[] = {0, 8, 16}, kBlockChafa[] = {0, 4, 8};
constexpr int kSextantRows[] = {0, 5, 11, 16}, kSextantChafa[] = {0, 3, 5, 8};
constexpr int kBrailleRows[] = {0, 4, 8, 12, 16}, kBrailleChafa[] = {0, 2, 4, 6, 8};

SubRows sub_rows(TerminalSymbols symbols) {
  switch (symbols) {
    case TerminalSymbols::kBlocks:
      return {kBlockRows, kBlockChafa,
              static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD)};
    case TerminalSymbols::kSextants:
      return {kSextantRows, kSextantChafa,
              static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SEXTANT)};
    case TerminalSymbols::kBraille:
      break;
  }
  return {kBrailleRows, kBrailleChafa, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BRAILLE)};
}

// The commonest of the colours 1..7 counted; black if none.
std::uint8_t commonest_colour(const std::array<int, 8>& counts, std::uint8_t except) {
  std::uint8_t best = kBlack;
  for (std::uint8_t colour = 1; colour < 8; ++colour)
    if (colour != except && counts[colour] > 0 && (best == kBlack || counts[colour] > counts[best])) best = colour;
  return best;
}

std::uint8_t sub_block_colour(const Machine& machine, int x0, int y0, int x1, int y1) {
  std::array<int, 8> counts{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++counts[machine.pixel(x, y)];
  return counts[kLineColour] > 0 ? kLineColour : commonest_colour(counts, kBlack);
}

// The two colours a cell keeps: the line colour if present, else its
// commonest other one; then the commonest of the rest, black only when it
// is strictly commoner, so that a ball beside an axis stays visible.
std::pair<std::uint8_t, std::uint8_t> cell_colours(std::span<const std::uint8_t> sub_blocks) {
  std::array<int, 8> counts{};
  for (std::uint8_t c : sub_blocks) ++counts[c];
  const std::uint8_t first = counts[kLineColour] > 0 ? kLineColour : commonest_colour(counts, kBlack);
  std::uint8_t second = commonest_colour(counts, first);
  if (second == kBlack || counts[kBlack] > counts[second]) second = kBlack;
  return {first, second};
}

std::uint8_t nearer(gint packed_rgb, std::uint8_t a, std::uint8_t b) {
  const int r = (packed_rgb >> 16) & 0xFF, g = (packed_rgb >> 8) & 0xFF, bl = packed_rgb & 0xFF;
  auto distance = [&](std::uint8_t i) {
    const machine::Rgb p = machine::kPalette[i];
    return (r - p.r) * (r - p.r) + (g - p.g) * (g - p.g) + (bl - p.b) * (bl - p.b);
  };
  return distance(a) <= distance(b) ? a : b;
}

// Each block symbol and the one that covers the rest of the cell. chafa
// may draw a shape in black on a colour; it reads better, and copies
// better as text, as the colour on black.
constexpr std::array<std::pair<char32_t, char32_t>, 8> kComplements = {{
    {U'▀', U'▄'}, {U'▌', U'▐'}, {U'▘', U'▟'}, {U'▝', U'▙'},
    {U'▖', U'▜'}, {U'▗', U'▛'}, {U'▚', U'▞'}, {U' ', U'█'},
}};

// The sextants U+1FB00..1FB3B number the patterns 1..62 (bit 0 top left,
// row by row) without the two halves 21 and 42, which are block symbols.
constexpr char32_t kFirstSextant = 0x1FB00;
constexpr int kLeftHalfPattern = 21, kRightHalfPattern = 42, kFullPattern = 63;

int sextant_pattern(char32_t code) {
  if (code < kFirstSextant || code > kFirstSextant + 59) return -1;
  int pattern = static_cast<int>(code - kFirstSextant) + 1;
  if (pattern >= kLeftHalfPattern) ++pattern;
  if (pattern >= kRightHalfPattern) ++pattern;
  return pattern;
}

char32_t sextant_code(int pattern) {
  if (pattern == kLeftHalfPattern) return U'▌';
  if (pattern == kRightHalfPattern) return U'▐';
  return kFirstSextant + static_cast<char32_t>(pattern - 1 - (pattern > kLeftHalfPattern) - (pattern > kRightHalfPattern));
}

char32_t complement(char32_t code) {
  for (const auto& [a, b] : kComplements) {
    if (code == a) return b;
    if (code == b) return a;
  }
  if (const int pattern = sextant_pattern(code); pattern > 0) return sextant_code(kFullPattern & ~pattern);
  return 0;
}

// One form for each look: a blank shows only its background, and a shape
// is drawn in its colour on black wherever the cell has black.
TerminalCell normalised(TerminalCell cell) {
  if (cell.code == U'█') cell = TerminalCell{U' ', 7, cell.foreground};
  if (cell.code == U' ' || cell.code == U'\u2800' || cell.foreground == cell.background)
    return TerminalCell{U' ', 7, cell.background};
  if (cell.foreground == kBlack) {
    if (const char32_t other = complement(cell.code)) cell = TerminalCell{other, cell.background, kBlack};
  }
  return cell;
}

}  // namespace

GraphicsCells::GraphicsCells(TerminalSymbols symbols)
    : symbols_kind_(symbols), config_(chafa_canvas_config_new()), symbols_(chafa_symbol_map_new()) {
  // One thread: the cells are few, and no helper threads outlive a frame.
  chafa_set_n_threads(1);
  chafa_symbol_map_add_by_tags(symbols_, sub_rows(symbols).tags);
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
  const SubRows rows_of = sub_rows(symbols_kind_);
  const int sub_rows_count = static_cast<int>(rows_of.plane.size()) - 1;
  const int first_column = touched.first_column, first_row = touched.first_row;
  const int columns = touched.columns(), rows = touched.rows();

  const int width = columns * kChafaCell, height = rows * kChafaCell;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // Per cell, the two colours it keeps, to read chafa's colours back exactly.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> kept(static_cast<std::size_t>(columns) * rows);
  std::vector<std::uint8_t> sub(static_cast<std::size_t>(kSubColumns * sub_rows_count));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int left = (first_column + column) * kCellWidth, top = (first_row + row) * kCellHeight;
      for (int sy = 0; sy < sub_rows_count; ++sy)
        for (int sx = 0; sx < kSubColumns; ++sx)
          sub[sy * kSubColumns + sx] = sub_block_colour(machine, left + sx * kSubColumnWidth, top + rows_of.plane[sy],
                                                        left + (sx + 1) * kSubColumnWidth, top + rows_of.plane[sy + 1]);
      const auto colours = cell_colours(sub);
      kept[row * columns + column] = colours;
      for (int sy = 0; sy < sub_rows_count; ++sy) {
        for (int sx = 0; sx < kSubColumns; ++sx) {
          const std::uint8_t c = sub[sy * kSubColumns + sx];
          const machine::Rgb colour = machine::kPalette[c == colours.first ? colours.first : colours.second];
          for (int y = rows_of.chafa[sy]; y < rows_of.chafa[sy + 1]; ++y) {
            for (int x = sx * kChafaCell / 2; x < (sx + 1) * kChafaCell / 2; ++x) {
              std::uint8_t* p =
                  &rgb[((static_cast<std::size_t>(row) * kChafaCell + y) * width + column * kChafaCell + x) * 3];
              p[0] = colour.r;
              p[1] = colour.g;
              p[2] = colour.b;
            }
          }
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
      const auto [a, b] = kept[row * columns + column];
      const std::uint8_t fg = nearer(foreground, a, b), bg = nearer(background, b, a);
      cells_[cell_index(first_row + row, first_column + column)] = normalised(
          TerminalCell{chafa_canvas_get_char_at(canvas, column, row), fg, bg, false, CellSpan::kOne});
    }
  }
  chafa_canvas_unref(canvas);
}

}  // namespace perudan::frontends
