#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/png_encoding.h"
#include "frontends/common/png_writer.h"
#include "support/decoded_png.h"

namespace perudan::frontends {
namespace {

// The file's bytes, and whether they are an 8-bit RGB PNG.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool is_rgb_png(const std::string& bytes) {
  // The IHDR chunk's bit depth and colour type, after the signature, the
  // chunk's length and type, and the width and height.
  return bytes.size() > 26 && bytes[24] == 8 && bytes[25] == PNG_COLOR_TYPE_RGB;
}

std::string temporary_path(const char* name) { return (std::filesystem::path(::testing::TempDir()) / name).string(); }

TEST(PngFile, WritesExactPixels) {
  machine::Image image;
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = machine::kPalette[(i * 7 + i / machine::kScreenWidth) % 8];
  image.pixels.back() = {0x12, 0x34, 0x56};
  const std::string path = temporary_path("perudan_png_test.png");
  std::string error;
  auto file = PngFile::open(path, &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write(image, &error)) << error;

  const std::string bytes = read_file(path);
  EXPECT_TRUE(is_rgb_png(bytes));
  const machine::Image back = test_support::decode_png(bytes);
  EXPECT_EQ(back.width, machine::kScreenWidth);
  EXPECT_EQ(back.height, machine::kScreenHeight);
  EXPECT_TRUE(back.pixels == image.pixels);
  std::filesystem::remove(path);
}

TEST(PngFile, FailuresAreOneLine) {
  std::string error;
  EXPECT_EQ(PngFile::open("/nonexistent-dir/x.png", &error), nullptr);
  EXPECT_EQ(error, "cannot open '/nonexistent-dir/x.png' for writing: No such file or directory");

  auto full = PngFile::open("/dev/full", &error);
  ASSERT_NE(full, nullptr) << error;
  EXPECT_FALSE(full->write(machine::Image{}, &error));
  EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
}

// An indexed PNG holds exactly the pixels at each palette size (1, 2, 4
// and 8 bits a pixel), with widths that leave a row's last byte part full.
TEST(PngEncoding, IndexedKeepsExactPixels) {
  for (const int colours : {1, 2, 3, 4, 5, 16, 17, 200}) {
    for (const int width : {1, 7, 9, 33}) {
      const int height = 5;
      std::vector<machine::Rgb> pixels(static_cast<std::size_t>(width) * height);
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int c = static_cast<int>((i * 5 + i / width) % colours);
        pixels[i] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c), 0x40};
      }
      const std::string png = encode_png(pixels, width, height, PngColours::kIndexed);
      EXPECT_EQ(png[25], PNG_COLOR_TYPE_PALETTE);
      const machine::Image back = test_support::decode_png(png);
      EXPECT_EQ(back.width, width);
      EXPECT_EQ(back.height, height);
      EXPECT_TRUE(back.pixels == pixels) << colours << " colours, " << width << " wide";
    }
  }
}

}  // namespace
}  // namespace perudan::frontends
