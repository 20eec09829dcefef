// The files of the session's data, --trace and --flights, written as the
// session goes. Opened before the run, so that a bad path is reported at
// once; an existing file is replaced only once the first part (a flight's
// trace, a flight's row) has been written (through a temporary file beside
// it, see output_file.h), so a run that fails or ends before any leaves it
// untouched. Each part is written whole as it comes, before the screen
// after it shows; a run that ends inside a flight (a break, a fault, the
// end of headless input) keeps what its listener hands over at the end. A
// write that fails (a full disk) is cut back to the last whole part, so
// the file never ends inside a row. When the path no longer names the
// file (another run with the same path, an editor that saves by renaming,
// a removal), the file stops with an error rather than write over what is
// there now.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frontends/common/output_file.h"
#include "platform/services/flight_log.h"

namespace perudan::frontends {

class SessionFile {
 public:
  // Null with *error set (one line, no newline) when path cannot be
  // written.
  static std::unique_ptr<SessionFile> open(const std::string& path, std::string* error);

  // The file that this one replaces (see OutputFile::target).
  const FileTarget& target() const { return target_; }

  // One whole part.
  void write(std::string_view text);

  // The run has ended: the file is closed. False with *error set when
  // this or an earlier write failed; the file then holds the parts
  // written before the failure, or is untouched.
  bool finish(std::string* error);

 private:
  explicit SessionFile(std::unique_ptr<OutputFile> file);

  std::unique_ptr<OutputFile> file_;  // null after a failure
  FileTarget target_;
  bool published_ = false;  // the first part is in place
  bool written_ = false;
  std::string error_;
};

// A SessionFile fed by a flight-log listener that hands over its text in
// whole parts and the rest at finish() (TraceCsv, FlightsCsv).
template <typename Csv>
class SessionCsvFile {
 public:
  static std::unique_ptr<SessionCsvFile> open(const std::string& path, std::string* error) {
    std::unique_ptr<SessionFile> file = SessionFile::open(path, error);
    if (!file) return nullptr;
    return std::unique_ptr<SessionCsvFile>(new SessionCsvFile(std::move(file)));
  }

  // What the program's reports go to (flight_log::ScopedListener).
  flight_log::Listener& listener() { return csv_; }
  const FileTarget& target() const { return file_->target(); }

  // The run has ended: what the listener kept is written and the file
  // closed; as SessionFile::finish.
  bool finish(std::string* error) {
    csv_.finish();
    return file_->finish(error);
  }

 private:
  explicit SessionCsvFile(std::unique_ptr<SessionFile> file)
      : file_(std::move(file)), csv_([this](std::string_view text) { file_->write(text); }) {}

  std::unique_ptr<SessionFile> file_;
  Csv csv_;
};

}  // namespace perudan::frontends
