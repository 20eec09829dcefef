// The --trace file: the session's trace (trace_csv.h) written as it goes.
// Opened before the run, so that a bad path is reported at once; an
// existing file is replaced only once the first flight has been written
// (through a temporary file beside it, see output_file.h), so a run that
// fails or ends before any flight leaves it untouched. Each flight is
// written whole when it ends, before the Result screen shows; a run that
// ends inside a flight (a break, a fault, the end of headless input) keeps
// the rows of that flight so far. A write that fails (a full disk) is cut
// back to the last whole flight, so the file never ends inside a row. When
// the path no longer names the file (another run with the same --trace, an
// editor that saves by renaming, a removal), the trace stops with an error
// rather than write over what is there now.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frontends/common/output_file.h"
#include "frontends/common/trace_csv.h"

namespace perudan::frontends {

class TraceFile {
 public:
  // Null with *error set (one line, no newline) when path cannot be
  // written.
  static std::unique_ptr<TraceFile> open(const std::string& path, std::string* error);

  // What the Plot's reports go to (flight_log::ScopedListener).
  flight_log::Listener& listener() { return csv_; }
  // The file that the trace replaces (see OutputFile::target).
  const FileTarget& target() const { return target_; }

  // The run has ended: the rows left are written and the file closed.
  // False with *error set when this or an earlier write failed; the file
  // then holds the flights written before the failure, or is untouched.
  bool finish(std::string* error);

 private:
  explicit TraceFile(std::unique_ptr<OutputFile> file);
  void write(std::string_view text);

  std::unique_ptr<OutputFile> file_;  // null after a failure
  FileTarget target_;
  TraceCsv csv_;
  bool published_ = false;  // the first flight is in place
  bool written_ = false;
  std::string error_;
};

}  // namespace perudan::frontends
