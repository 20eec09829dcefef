#include "frontends/common/trace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace perudan::frontends {

std::unique_ptr<TraceFile> TraceFile::open(const std::string& path, std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
  return std::unique_ptr<TraceFile>(new TraceFile(std::move(file)));
}

TraceFile::TraceFile(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)), target_(file_->target()), csv_([this](std::string_view text) { write(text); }) {}

// Called with the rows of each flight as it ends, and once at the end.
void TraceFile::write(std::string_view text) {
  if (!file_) return;
  written_ = true;
  std::string error;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_->stream()) != text.size() ||
      (published_ ? std::fflush(file_->stream()) != 0 : !file_->publish(&error))) {
    error_ = !error.empty() ? error : "cannot write '" + file_->path() + "': " + std::strerror(errno ? errno : EIO);
    file_.reset();
    return;
  }
  published_ = true;
}

bool TraceFile::finish(std::string* error) {
  csv_.finish();
  // Without a single row the old file stays; the temporary one goes.
  if (file_ && written_) file_->commit(&error_);
  file_.reset();
  if (error_.empty()) return true;
  *error = error_;
  return false;
}

}  // namespace perudan::frontends
