#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/terminal/pixel_encoder.h"
#include "frontends/terminal/pixel_screen.h"
#include "platform/machine/machine.h"
#include "support/decoded_png.h"

namespace perudan::frontends {
namespace {

using machine::Machine;

char* kNoEnvironment[] = {nullptr};

Tile tile_of(int index, int columns, int rows, const PictureLayout& layout, machine::Rgb colour) {
  Tile tile{index, 0, 0, columns, rows, {}};
  tile.pixels.assign(static_cast<std::size_t>(columns) * layout.cell_width * rows * layout.cell_height, colour);
  return tile;
}

// Palette colours in no order a compressor could shorten much, so that
// the image needs several of kitty's chunks.
Tile noisy_tile(int index, int columns, int rows, const PictureLayout& layout) {
  Tile tile = tile_of(index, columns, rows, layout, machine::kPalette[0]);
  std::uint32_t state = 12345;
  for (machine::Rgb& p : tile.pixels) {
    state = state * 1103515245 + 12345;
    p = machine::kPalette[(state >> 16) % 8];
  }
  return tile;
}

std::string from_base64(const std::string& text) {
  gsize size = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &size);
  std::string out(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  return out;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Sixels: a 17-pixel cell goes as 18 rows (the last band made up with
// transparent rows), in the exact colours of the 16 standard ones.
TEST(PixelEncoderTest, SixelTileIsWholeBandsInExactColours) {
  const PictureLayout layout{80, 23, 8, 17};
  PixelEncoder encoder(TerminalFormat::kSixels, kNoEnvironment);
  const std::string bytes = encoder.encode(tile_of(3, 4, 1, layout, machine::kPalette[2]), layout);
  EXPECT_EQ(bytes.rfind("\x1bP0;1;0q\"1;1;32;18", 0), 0u) << bytes.substr(0, 40);
  EXPECT_NE(bytes.find("#10;2;0;100;0"), std::string::npos);  // green, exactly
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
  EXPECT_EQ(encoder.forget_all(), "");
}

// kitty: each tile under its own id, no answer asked for, its pixels as a
// PNG in chunks of 4096 base64 bytes (m=1 on all but the last);
// forgetting deletes every image.
TEST(PixelEncoderTest, KittyTileIsItsPixelsAsPngUnderItsId) {
  const PictureLayout layout{80, 24, 8, 17};
  PixelEncoder encoder(TerminalFormat::kKitty, kNoEnvironment);
  const Tile tile = noisy_tile(41, 40, 2, layout);
  const std::string bytes = encoder.encode(tile, layout);
  const std::string keys = "\x1b_Ga=T,i=42,q=2,f=100,c=40,r=2,";
  ASSERT_EQ(bytes.rfind(keys, 0), 0u) << bytes.substr(0, 60);
  std::string data;
  std::size_t chunks = 0;
  for (std::size_t at = keys.size(); at < bytes.size(); ++chunks) {
    const std::size_t end = bytes.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    const bool last = end + 2 == bytes.size();
    ASSERT_EQ(bytes.substr(at, 4), last ? "m=0;" : "m=1;");
    const std::string chunk = bytes.substr(at + 4, end - at - 4);
    EXPECT_TRUE(last ? chunk.size() <= 4096 : chunk.size() == 4096) << chunk.size();
    data += chunk;
    at = end + 2;
    if (!last) {
      ASSERT_EQ(bytes.substr(at, 3), "\x1b_G");
      at += 3;
    }
  }
  EXPECT_GE(chunks, 2u);
  const machine::Image image = test_support::decode_png(from_base64(data));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 34);
  EXPECT_TRUE(image.pixels == tile.pixels);
  EXPECT_EQ(encoder.forget_all(), "\x1b_Ga=d,d=A,q=2\x1b\\");
}

// iTerm2: the PNG's size in bytes, the tile's size in cells.
TEST(PixelEncoderTest, ItermTileIsItsPixelsAsPng) {
  const PictureLayout layout{80, 24, 8, 17};
  PixelEncoder encoder(TerminalFormat::kIterm, kNoEnvironment);
  Tile tile = tile_of(3, 4, 1, layout, machine::kPalette[0]);
  for (int y = 5; y < 10; ++y) tile.pixels[y * 32 + 12] = machine::kPalette[2];
  const std::string bytes = encoder.encode(tile, layout);
  const std::string begin = "\x1b]1337;File=inline=1;size=";
  ASSERT_EQ(bytes.rfind(begin, 0), 0u) << bytes.substr(0, 60);
  const std::size_t colon = bytes.find(':');
  ASSERT_NE(colon, std::string::npos);
  ASSERT_EQ(bytes.back(), '\a');
  const std::string png = from_base64(bytes.substr(colon + 1, bytes.size() - colon - 2));
  EXPECT_EQ(bytes.substr(begin.size(), colon - begin.size()),
            std::to_string(png.size()) + ";width=4;height=1;preserveAspectRatio=0");
  const machine::Image image = test_support::decode_png(png);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 17);
  EXPECT_TRUE(image.pixels == tile.pixels);
  EXPECT_EQ(encoder.forget_all(), "");
}

// The first update clears the terminal and sends the whole picture (391
// rows as 66 bands, and one more that every tile lands inside); a ball
// then goes as one image placed at its cell.
TEST(PixelScreenTest, WholePictureThenTheBallAtItsCell) {
  auto machine = std::make_unique<Machine>();
  PixelScreen screen(TerminalFormat::kSixels, kNoEnvironment);
  screen.set_layout(PictureLayout{80, 23, 8, 17});
  const std::string first = screen.update(*machine);
  machine->clear_dirty();
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1bP0;1;0q\"1;1;640;402", 0), 0u) << first.substr(0, 40);
  EXPECT_EQ(count(first, "\x1bP"), 1u);
  EXPECT_EQ(screen.update(*machine), "");

  // A 5 x 5 ball around (100, 200): cell row 11, tile of columns 12..15.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) machine->set_pixel(100 + dx, 200 + dy, 2);
  const std::string ball = screen.update(*machine);
  EXPECT_EQ(ball.rfind("\x1b[12;13H\x1bP0;1;0q\"1;1;32;18", 0), 0u) << ball.substr(0, 40);
  EXPECT_EQ(count(ball, "\x1bP"), 1u);
}

// kitty: a ball goes as the tiles it touches, apart and each under its
// id; a new screen as one image of the whole picture in place of all.
TEST(PixelScreenTest, KittyBallAsItsTilesNewScreenAsOneImage) {
  auto machine = std::make_unique<Machine>();
  PixelScreen screen(TerminalFormat::kKitty, kNoEnvironment);
  screen.set_layout(PictureLayout{80, 24, 8, 17});
  const std::string first = screen.update(*machine);
  machine->clear_dirty();
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J\x1b_Ga=d,d=A,q=2\x1b\\\x1b[1;1H\x1b_Ga=T,i=481,q=2,f=100,c=80,r=24,", 0), 0u)
      << first.substr(0, 60);

  // Across the line between the tiles of columns 12..15 and 16..19 of cell
  // row 12 (the picture is 408 pixels high).
  for (int dx = -2; dx <= 2; ++dx) machine->set_pixel(128 + dx, 200, 2);
  const std::string ball = screen.update(*machine);
  machine->clear_dirty();
  EXPECT_EQ(count(ball, "\x1b_Ga=T,"), 2u);
  EXPECT_EQ(ball.rfind("\x1b[13;13H\x1b_Ga=T,i=244,q=2,f=100,c=4,r=1,", 0), 0u) << ball.substr(0, 60);
  EXPECT_NE(ball.find("\x1b[13;17H\x1b_Ga=T,i=245,q=2,f=100,c=4,r=1,"), std::string::npos);

  machine->fill_pixels(4);
  const std::string red = screen.update(*machine);
  EXPECT_EQ(red.rfind("\x1b_Ga=d,d=A,q=2\x1b\\\x1b[1;1H\x1b_Ga=T,i=481,q=2,f=100,c=80,r=24,", 0), 0u)
      << red.substr(0, 60);
  EXPECT_EQ(count(red, "\x1b_Ga=T,"), 1u);
}

}  // namespace
}  // namespace perudan::frontends
