#include "frontends/common/session_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/common/quoted.h"

namespace perudan::frontends {

std::unique_ptr<SessionFile> SessionFile::open(const std::string& path, std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
  // Each part goes out in one write, so that a failure leaves no row
  // half in a buffer to be written after the cut.
  std::setvbuf(file->stream(), nullptr, _IONBF, 0);
  return std::unique_ptr<SessionFile>(new SessionFile(std::move(file)));
}

SessionFile::SessionFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)), target_(file_->target()) {}

void SessionFile::write(std::string_view text) {
  if (!file_) return;
  written_ = true;
  if (!file_->at_target()) {
    error_ = "cannot write " + quoted(file_->path()) +
             ": the file was replaced or removed during the run, so the flights after that are not in it";
    file_.reset();
    return;
  }
  std::string error;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_->stream()) != text.size()) {
    error_ = "cannot write " + quoted(file_->path()) + ": " + std::strerror(errno ? errno : EIO);
    // The rows of a flight cut short would read as numbers.
    [[maybe_unused]] const int ignored = ::ftruncate(::fileno(file_->stream()), whole_size_);
    file_.reset();
    return;
  }
  whole_size_ += static_cast<long long>(text.size());
  if (!published_ && !file_->publish(&error)) {
    error_ = error;
    file_.reset();
    return;
  }
  published_ = true;
}

bool SessionFile::finish(std::string* error) {
  // Without a single row the old file stays; the temporary one goes.
  if (file_ && written_) file_->commit(&error_);
  file_.reset();
  if (error_.empty()) return true;
  *error = error_;
  return false;
}

}  // namespace perudan::frontends
