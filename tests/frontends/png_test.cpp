#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/common/png_writer.h"

namespace perudan::frontends {
namespace {

// Decodes an 8-bit RGB PNG; empty when the file is not one.
machine::Image read_png(const std::string& path) {
  machine::Image image;
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&decoded, path.c_str())) return {0, 0, {}};
  EXPECT_EQ(decoded.format, PNG_FORMAT_RGB);
  image.width = static_cast<int>(decoded.width);
  image.height = static_cast<int>(decoded.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  decoded.format = PNG_FORMAT_RGB;
  EXPECT_TRUE(png_image_finish_read(&decoded, nullptr, image.pixels.data(), 0, nullptr));
  return image;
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

  const machine::Image back = read_png(path);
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

}  // namespace
}  // namespace perudan::frontends
