/*
 * Encodes a screen image to PNG in memory, then passes the bytes to an OutputFile opened
 * beforehand, which is released after the single write whether that succeeds or not.
 */
#include "frontends/common/png_writer.h"

#include <cassert>
#include <stdexcept>

#include "frontends/common/png_encoding.h"
#include "frontends/common/quoted.h"

namespace perudan::frontends {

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

bool PngFile::write(const machine::Image& image, std::string* error, bool* exists) {
  assert(file_ && "PngFile::write called twice");
  assert(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height && "image size mismatch");
  // The message is built before the reset because the path is read from file_; destroying the
  // uncommitted OutputFile then removes its temporary file.
  const auto fail = [&](const char* reason) {
    *error = "cannot write " + quoted(file_->path()) + ": " + reason;
    file_.reset();
    return false;
  };
  std::string png;
  // Encoding finishes before any byte is written, so a libpng failure leaves nothing half done.
  try {
    png = encode_png(image.pixels, image.width, image.height, PngColours::kRgb);
  } catch (const std::runtime_error& failure) {
    return fail(failure.what());
  }
  // OutputFile has already set *error here, so fail() is not used.
  if (!file_->write(png, error)) {
    file_.reset();
    return false;
  }
  const bool ok = file_->commit(error, exists);
  file_.reset();
  return ok;
}

}  // namespace perudan::frontends
