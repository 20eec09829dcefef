/*
 * Encodes pixels as a PNG in memory with libpng. The pixels are first laid out as file rows,
 * either three bytes a pixel or packed palette indices; write_png then passes the rows to libpng,
 * whose output callback appends to a string. A libpng error is kept as text in Output and jumps
 * back into write_png, which returns false, and encode_png turns that into a std::runtime_error.
 * The buffers belong to encode_png, so the jump skips none of their destructors.
 */
#include "frontends/common/png_encoding.h"

#include <png.h>

#include <algorithm>
#include <cassert>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

namespace perudan::frontends {

namespace {

constexpr int kBestCompression = 9;  // zlib's level

struct Output {
  std::string bytes;
  char error[200] = "";
};

// libpng does not allow an error handler to return, hence the jump; the message is copied first,
// cut to 199 characters if longer.
void on_png_error(png_structp png, png_const_charp message) {
  auto* out = static_cast<Output*>(png_get_error_ptr(png));
  std::snprintf(out->error, sizeof out->error, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng unwinds by longjmp, so no exception may leave here.
void on_png_write(png_structp png, png_bytep data, png_size_t size) {
  bool stored = true;
  try {
    static_cast<Output*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  // Raised only after the catch block is left, since a jump out of it would skip the end of the
  // exception's handling.
  if (!stored) png_error(png, "out of memory");
}

void on_png_flush(png_structp) {}

// The rows as the file holds them, before filtering and compression.
struct Rows {
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  std::vector<png_color> palette;
  std::size_t stride = 0;  // bytes a row
  std::vector<png_byte> bytes;
};

Rows rgb_rows(std::span<const machine::Rgb> pixels, int width) {
  Rows rows;
  rows.stride = static_cast<std::size_t>(width) * 3;
  rows.bytes.reserve(pixels.size() * 3);
  for (const machine::Rgb& p : pixels) rows.bytes.insert(rows.bytes.end(), {p.r, p.g, p.b});
  return rows;
}

// The palette lists colours in order of first appearance, and each pixel becomes its colour's
// position there.
Rows indexed_rows(std::span<const machine::Rgb> pixels, int width, int height) {
  std::vector<machine::Rgb> colours;
  std::vector<std::uint8_t> indices(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    auto at = std::find(colours.begin(), colours.end(), pixels[i]);
    if (at == colours.end()) {
      assert(colours.size() < 256 && "more colours than a PNG palette holds");
      at = colours.insert(at, pixels[i]);
    }
    indices[i] = static_cast<std::uint8_t>(at - colours.begin());
  }
  Rows rows;
  rows.colour_type = PNG_COLOR_TYPE_PALETTE;
  // The smallest depth PNG allows that holds every index: 5 colours need indices 0 to 4 and get 4
  // bits, as 3 is not a PNG depth.
  rows.bit_depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
  for (const machine::Rgb& c : colours) rows.palette.push_back({c.r, c.g, c.b});
  // Each row starts on a new byte, so the bits are rounded up: 10 pixels at 1 bit take (10 + 7) /
  // 8 = 2 bytes.
  rows.stride = (static_cast<std::size_t>(width) * rows.bit_depth + 7) / 8;
  rows.bytes.assign(rows.stride * height, 0);
  // The first pixel of a byte in its highest bits.
  const int per_byte = 8 / rows.bit_depth;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // At 2 bits a byte holds 4 pixels: x = 5 is the second pixel of byte 1, and its shift is 8 -
      // 2 * 2 = 4. The |= relies on the bytes having been zeroed.
      const int shift = 8 - rows.bit_depth * (x % per_byte + 1);
      rows.bytes[y * rows.stride + x / per_byte] |= indices[static_cast<std::size_t>(y) * width + x] << shift;
    }
  return rows;
}

// libpng reports failures by longjmp, so this frame holds only trivially
// destructible locals; the caller owns every buffer.
bool write_png(Output* out, Rows* rows, int width, int height, png_bytep* row_pointers) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, out, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(out->error, sizeof out->error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The jump target is set only once info exists. A later libpng error returns here a second time
  // with a nonzero value, and both structures are freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (info == nullptr) std::snprintf(out->error, sizeof out->error, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  for (int y = 0; y < height; ++y) row_pointers[y] = rows->bytes.data() + y * rows->stride;
  png_set_write_fn(png, out, on_png_write, on_png_flush);
  png_set_compression_level(png, kBestCompression);
  png_set_IHDR(png, info, width, height, rows->bit_depth, rows->colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rows->colour_type == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, rows->palette.data(), static_cast<int>(rows->palette.size()));
  png_set_rows(png, info, row_pointers);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png(std::span<const machine::Rgb> pixels, int width, int height, PngColours colours) {
  assert(width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height &&
         "pixels do not fill the image");
  Rows rows = colours == PngColours::kRgb ? rgb_rows(pixels, width) : indexed_rows(pixels, width, height);
  std::vector<png_bytep> row_pointers(height);
  Output out;
  if (!write_png(&out, &rows, width, height, row_pointers.data())) throw std::runtime_error(out.error);
  return std::move(out.bytes);
}

}  // namespace perudan::frontends
