#include "frontends/common/png_writer.h"

#include <png.h>

#include <cassert>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace perudan::frontends {

namespace {

struct PngError {
  char text[200] = "";
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng reports failures by longjmp, so this frame holds only trivially
// destructible locals; the caller owns every buffer.
bool encode(std::FILE* file, const std::uint8_t* rgb, int width, int height, png_bytep* rows, PngError* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(error->text, sizeof error->text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (info == nullptr) std::snprintf(error->text, sizeof error->text, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::unique_ptr<PngFile> PngFile::open(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot open '" + path + "' for writing: " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<PngFile>(new PngFile(path, file));
}

std::unique_ptr<PngFile> PngFile::create_new(const std::string& path, bool* exists, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wbx");  // x: O_EXCL, never an existing file
  *exists = file == nullptr && errno == EEXIST;
  if (file == nullptr) {
    *error = "cannot create '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<PngFile>(new PngFile(path, file));
}

PngFile::~PngFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool PngFile::write(const machine::Image& image, std::string* error) {
  assert(file_ != nullptr && "PngFile::write called twice");
  assert(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height && "image size mismatch");
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const machine::Rgb& p : image.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  std::vector<png_bytep> rows(image.height);

  PngError png_error;
  errno = 0;
  bool ok = encode(file_, rgb.data(), image.width, image.height, rows.data(), &png_error);
  // A full disk may show only when the buffer is flushed.
  if (ok && std::fflush(file_) != 0) {
    ok = false;
    std::snprintf(png_error.text, sizeof png_error.text, "%s", std::strerror(errno));
  } else if (!ok && errno != 0) {
    std::snprintf(png_error.text, sizeof png_error.text, "%s", std::strerror(errno));
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (ok && !closed) {
    ok = false;
    std::snprintf(png_error.text, sizeof png_error.text, "%s", std::strerror(errno));
  }
  if (!ok) *error = "cannot write '" + path_ + "': " + png_error.text;
  return ok;
}

}  // namespace perudan::frontends
