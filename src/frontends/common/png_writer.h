// Screen images as PNG files, 8-bit RGB (what the test scripts read). The
// file is opened when the option is read, so that a bad path is reported
// before the run starts, and written whole when the run ends (see
// output_file.h).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "frontends/common/output_file.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

class PngFile {
 public:
  // Null with *error set (one line, no newline) when path cannot be
  // written; until write() succeeds, the old file at path stays as it was.
  static std::unique_ptr<PngFile> open(const std::string& path, std::string* error);
  // A new file, never written over an existing one (see OutputFile::create).
  static std::unique_ptr<PngFile> create(const std::string& path, bool* exists, std::string* error);

  // The file that write() replaces (see OutputFile::target).
  const FileTarget& target() const { return file_->target(); }

  // Writes the image and puts it in place; false with *error set when any
  // step fails, and for create(), *exists (when given) set when another
  // file took the name meanwhile. Call once.
  bool write(const machine::Image& image, std::string* error, bool* exists = nullptr);

 private:
  explicit PngFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
  std::unique_ptr<OutputFile> file_;
};

}  // namespace perudan::frontends
