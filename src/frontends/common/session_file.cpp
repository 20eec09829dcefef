#include "frontends/common/session_file.h"

#include "frontends/common/quoted.h"

namespace perudan::frontends {

std::unique_ptr<SessionFile> SessionFile::open(const std::string& path, std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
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
  // Each part goes out in one write, which a failure takes back whole
  // once the file is in place: the rows of a part cut short would read
  // as numbers.
  std::string error;
  if (!file_->write(text, &error) || (!published_ && !file_->publish(&error))) {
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
