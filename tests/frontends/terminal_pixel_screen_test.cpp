#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontends/terminal/pixel_encoder.h"
#include "frontends/terminal/pixel_screen.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {
namespace {

using machine::Machine;

char* kNoEnvironment[] = {nullptr};

Tile tile_of(int index, int columns, int rows, const PictureLayout& layout, machine::Rgb colour) {
  Tile tile{index, 0, 0, columns, rows, {}};
  tile.pixels.assign(static_cast<std::size_t>(columns) * layout.cell_width * rows * layout.cell_height, colour);
  return tile;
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

// kitty: each tile under its own id, no answer asked for; forgetting
// deletes every image.
TEST(PixelEncoderTest, KittyTileKeepsItsId) {
  const PictureLayout layout{80, 24, 8, 17};
  PixelEncoder encoder(TerminalFormat::kKitty, kNoEnvironment);
  const std::string bytes = encoder.encode(tile_of(41, 1, 1, layout, machine::kPalette[7]), layout);
  EXPECT_EQ(bytes.rfind("\x1b_Ga=T,i=42,q=2,f=32,s=8,v=17,c=1,r=1", 0), 0u) << bytes.substr(0, 60);
  EXPECT_EQ(encoder.forget_all(), "\x1b_Ga=d,d=A,q=2\x1b\\");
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

}  // namespace
}  // namespace perudan::frontends
