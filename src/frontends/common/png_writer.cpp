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
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
  return std::unique_ptr<PngFile>(new PngFile(std::move(file)));
}

std::unique_ptr<PngFile> PngFile::create(const std::string& path, bool* exists, std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::create(path, exists, error);
  if (!file) return nullptr;
  return std::unique_ptr<PngFile>(new PngFile(std::move(file)));
}

bool PngFile::write(const machine::Image& image, std::string* error) {
  assert(file_ && "PngFile::write called twice");
  assert(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height && "image size mismatch");
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const machine::Rgb& p : image.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  std::vector<png_bytep> rows(image.height);

  PngError png_error;
  errno = 0;
  if (!encode(file_->stream(), rgb.data(), image.width, image.height, rows.data(), &png_error)) {
    if (errno != 0) std::snprintf(png_error.text, sizeof png_error.text, "%s", std::strerror(errno));
    *error = "cannot write '" + file_->path() + "': " + png_error.text;
    file_.reset();
    return false;
  }
  const bool ok = file_->commit(error);
  file_.reset();
  return ok;
}

}  // namespace perudan::frontends
