// Screen images as PNG files (8-bit RGB). The file is opened when the
// option is read, so that a bad path is reported before the run starts,
// and written when the run ends.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/machine/screen_image.h"

namespace perudan::frontends {

class PngFile {
 public:
  // Creates or truncates path; null with *error set (one line, no
  // newline) when it cannot be opened for writing.
  static std::unique_ptr<PngFile> open(const std::string& path, std::string* error);
  // Creates path only if no file has that name; null with *exists set when
  // one has, with *error set on any other failure.
  static std::unique_ptr<PngFile> create_new(const std::string& path, bool* exists, std::string* error);

  ~PngFile();
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  // Writes the image and closes the file; false with *error set when any
  // step fails. Call once.
  bool write(const machine::Image& image, std::string* error);

 private:
  PngFile(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  std::string path_;
  std::FILE* file_;
};

}  // namespace perudan::frontends
