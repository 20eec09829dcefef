/*
 * Draws a machine's text cells over its graphics and compares the pixels with glyph bitmaps kept
 * here as hex strings. Both sides are turned into rows of palette digits, so a failed comparison
 * prints as a readable picture. The first tests draw the whole screen with screen_image; the
 * ComposeInto tests bring an existing image up to date one rectangle at a time and use a full
 * drawing as the reference. Cells are 8 by 16 pixels, so row r and column c start at y = 16r and x
 * = 8c.
 */
#include "platform/machine/screen_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace perudan::machine {
namespace {

constexpr TextAttribute kNormal = TextAttribute::kNormal;
constexpr TextAttribute kHighlight = TextAttribute::kHighlight;

// Rows copied from unifont_jp.hex.
constexpr const char* kHexBlank = "00000000000000000000000000000000";
constexpr const char* kHexA = "0000000018242442427E424242420000";
constexpr const char* kHexKanjiA = "00003FFE0220022002201FFC12241224122412241FFC0220022002207FFF0000";  // 亜
constexpr const char* kHexGeta = "3FFE3FFE3FFE3FFE3FFE0000000000003FFE3FFE3FFE3FFE3FFE000000000000";  // 〓

// Each pixel as its palette index digit, '?' for a colour off the palette.
std::vector<std::string> rows_at(const Image& image, int x, int y, int width) {
  std::vector<std::string> rows;
  for (int dy = 0; dy < kCellHeight; ++dy) {
    std::string row;
    for (int dx = 0; dx < width; ++dx) {
      // Pixels are stored line by line, kScreenWidth to a line. Nothing is clipped here, so the
      // block asked for must lie wholly on the screen.
      const Rgb p = image.pixels[(y + dy) * kScreenWidth + x + dx];
      const auto found = std::find(kPalette.begin(), kPalette.end(), p);
      // One character per pixel works only while palette indices stay below ten.
      row += found == kPalette.end() ? '?' : static_cast<char>('0' + (found - kPalette.begin()));
    }
    rows.push_back(row);
  }
  return rows;
}

// The glyph's rows with its set bits as on and the others as off.
std::vector<std::string> glyph_rows(const std::string& hex, char on, char off) {
  // The glyph's width follows from the string's length: 32 digits make two per line, 8 pixels, and
  // 64 make four per line, 16 pixels.
  const std::size_t digits = hex.size() / kCellHeight;
  std::vector<std::string> rows;
  for (int y = 0; y < kCellHeight; ++y) {
    const unsigned bits = std::stoul(hex.substr(y * digits, digits), nullptr, 16);
    std::string row;
    // The highest bit is the leftmost pixel, so the bits are read from the top down: 0x18 becomes
    // off three times, on twice, off three times.
    for (int x = static_cast<int>(digits) * 4 - 1; x >= 0; --x) row += (bits >> x & 1) ? on : off;
    rows.push_back(row);
  }
  return rows;
}

void fill_graphics(Machine& m, int x, int y, int width, std::uint8_t colour) {
  for (int dy = 0; dy < kCellHeight; ++dy)
    for (int dx = 0; dx < width; ++dx) m.set_pixel(x + dx, y + dy, colour);
}

void put_single(Machine& m, int row, int column, std::uint8_t byte, TextAttribute attribute = kNormal) {
  m.set_cell(row, column, {byte, attribute, CellKind::kSingle});
}

// Splits the code over two neighbouring cells: 0x889F puts 0x88 in the lead and 0x9F in the trail.
// The column can be 78 at most, or the trail has no cell. The halves take separate attributes so
// that a test can highlight just one of them.
void put_pair(Machine& m, int row, int column, std::uint16_t code, TextAttribute lead = kNormal,
              TextAttribute trail = kNormal) {
  m.set_cell(row, column, {static_cast<std::uint8_t>(code >> 8), lead, CellKind::kLead});
  m.set_cell(row, column + 1, {static_cast<std::uint8_t>(code), trail, CellKind::kTrail});
}

std::vector<std::string> left_half(std::vector<std::string> rows) {
  for (auto& row : rows) row.resize(kCellWidth);
  return rows;
}

std::vector<std::string> right_half(std::vector<std::string> rows) {
  for (auto& row : rows) row.erase(0, kCellWidth);
  return rows;
}

TEST(GraphicsImage, PaletteColourOfEachIndex) {
  Machine m;
  for (std::uint8_t i = 0; i < 8; ++i) m.set_pixel(i, 399, i);
  EXPECT_EQ(rows_at(graphics_image(m), 0, 384, 8).back(), "01234567");
}

TEST(ScreenImage, SingleByteGlyphInWhiteOverGraphics) {
  Machine m;
  fill_graphics(m, 24, 16, 16, 1);  // under row 1, columns 3 and 4
  put_single(m, 1, 3, 'A');
  const Image image = screen_image(m);
  EXPECT_EQ(rows_at(image, 24, 16, 8), glyph_rows(kHexA, '7', '1'));
  // Column 4 was never written, and its default blank must let the graphics through untouched.
  EXPECT_EQ(rows_at(image, 32, 16, 8), glyph_rows(kHexBlank, '7', '1'));
}

TEST(ScreenImage, DoubleByteGlyphSpansLeadAndTrailCells) {
  Machine m;
  fill_graphics(m, 80, 32, 16, 4);
  put_pair(m, 2, 10, 0x889F);
  EXPECT_EQ(rows_at(screen_image(m), 80, 32, 16), glyph_rows(kHexKanjiA, '7', '4'));
}

TEST(ScreenImage, HighlightIsReverseVideoPerCell) {
  Machine m;
  fill_graphics(m, 0, 0, 40, 2);  // row 0, columns 0 to 4
  put_single(m, 0, 0, 'A', kHighlight);
  put_single(m, 0, 1, ' ', kHighlight);
  // The lead is normal and the trail highlighted, so one character is drawn in two ways: its left
  // half is white over the graphics, its right half black on white with the graphics hidden.
  put_pair(m, 0, 2, 0x889F, kNormal, kHighlight);
  const Image image = screen_image(m);
  EXPECT_EQ(rows_at(image, 0, 0, 8), glyph_rows(kHexA, '0', '7'));
  EXPECT_EQ(rows_at(image, 8, 0, 8), glyph_rows(kHexBlank, '0', '7'));
  EXPECT_EQ(rows_at(image, 16, 0, 8), left_half(glyph_rows(kHexKanjiA, '7', '2')));
  EXPECT_EQ(rows_at(image, 24, 0, 8), right_half(glyph_rows(kHexKanjiA, '0', '7')));
}

TEST(ScreenImage, UserDefinedCharacterShowsGetaMark) {
  Machine m;
  // Row 24, column 78 is the last place a pair fits, so this also covers the bottom right corner,
  // x 624 to 639 and y 384 to 399.
  put_pair(m, 24, 78, 0xF040);
  EXPECT_EQ(rows_at(screen_image(m), 624, 384, 16), glyph_rows(kHexGeta, '7', '0'));
}

// Cells that show no glyph leave the graphics as they are.
TEST(ScreenImage, CellsWithoutGlyphShowGraphics) {
  const struct {
    const char* name;
    int column;
    TextCell cell;
  } cases[] = {
      {"control byte", 5, {0x07, kNormal, CellKind::kSingle}},
      {"delete", 5, {0x7F, kNormal, CellKind::kSingle}},
      {"byte outside the repertoire", 5, {0xFD, kNormal, CellKind::kSingle}},
      {"trail without lead", 5, {0x9F, kNormal, CellKind::kTrail}},
      {"lead without trail", 5, {0x88, kNormal, CellKind::kLead}},
      {"lead in the last column", 79, {0x88, kNormal, CellKind::kLead}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    for (int x = 0; x < kScreenWidth; ++x) m.set_pixel(x, 100, static_cast<std::uint8_t>(x % 8));
    m.set_cell(6, c.column, c.cell);
    const Image image = screen_image(m);
    // The whole picture is compared, so drawing that spills into a neighbouring cell or the next
    // row fails too.
    EXPECT_EQ(image.pixels, graphics_image(m).pixels);
  }
}

// The image is drawn before the text is written, so it starts out of date and each call shows
// exactly what it refreshed. Rectangle bounds are inclusive, and the result is the area redrawn,
// grown to whole cells: pixel (168, 85) lies in column 21, row 5, hence 168 to 175 and 80 to 95.
TEST(ComposeInto, RedrawsTheCellsTheRectTouchesOnly) {
  Machine m;
  Image image = screen_image(m);
  put_pair(m, 5, 20, 0x889F);
  put_single(m, 5, 23, 'A');
  // One pixel inside the trail cell: the trail's half of the glyph appears,
  // the lead's half and the 'A' wait for their own update.
  EXPECT_EQ(compose_into(m, image, DirtyRect{168, 85, 168, 85}), (DirtyRect{168, 80, 175, 95}));
  const std::vector<std::string> blank = glyph_rows(kHexBlank, '7', '0');
  EXPECT_EQ(rows_at(image, 168, 80, 8), right_half(glyph_rows(kHexKanjiA, '7', '0')));
  EXPECT_EQ(rows_at(image, 160, 80, 8), blank);
  EXPECT_EQ(rows_at(image, 184, 80, 8), blank);
  EXPECT_NE(image.pixels, screen_image(m).pixels);

  // A default rectangle is empty: nothing is drawn, so the image must still differ from a full
  // drawing.
  EXPECT_TRUE(compose_into(m, image, DirtyRect{}).empty());
  EXPECT_NE(image.pixels, screen_image(m).pixels);
  // A rectangle reaching past the screen is clipped to it, and redrawing everything must give the
  // same pixels as screen_image.
  EXPECT_EQ(compose_into(m, image, DirtyRect{-50, -50, 10000, 10000}), (DirtyRect{0, 0, 639, 399}));
  EXPECT_EQ(image.pixels, screen_image(m).pixels);
}

// The canvas's words are the screen's pixels, red in the lowest byte,
// alpha opaque: glyphs, highlights, double-byte halves and every colour.
TEST(ComposeInto, RgbaWordsAreTheScreensPixels) {
  Machine m;
  // Each colour fills one cell of row 0, colour 5 for instance x 40 to 47, so the text written
  // next lies over different colours.
  for (std::uint8_t colour = 0; colour < kPalette.size(); ++colour) fill_graphics(m, 8 * colour, 0, 8, colour);
  put_single(m, 0, 1, 'A');
  put_single(m, 0, 2, 'A', kHighlight);
  put_pair(m, 0, 3, 0x889F, kHighlight, kNormal);
  RgbaImage words;
  // The rectangle ends at x = 80, the first pixel of column 10, so that whole cell is drawn, up to
  // 87. The loops below compare just this area, since the rest of the words was not composed.
  EXPECT_EQ(compose_into(m, words, DirtyRect{0, 0, 80, 15}), (DirtyRect{0, 0, 87, 15}));
  const Image image = screen_image(m);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < 88; ++x) {
      const Rgb p = image.pixels[y * kScreenWidth + x];
      ASSERT_EQ(words.pixels[y * kScreenWidth + x], p.r | p.g << 8 | p.b << 16 | 0xFF000000u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace perudan::machine
