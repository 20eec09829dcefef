// A file written whole or not at all. The bytes go to a temporary file in
// the target's own folder, created when the file is opened (so that a bad
// path is reported before the run starts); commit() renames it over the
// target once everything is written. On every other way out (a failure,
// an exception, exit(), a signal that ends the process) the temporary file
// is removed and whatever the target held before is untouched.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct stat;

namespace perudan::frontends {

class OutputFile {
 public:
  // Null with *error set (one line, no newline) when path cannot be
  // written: a missing or read-only folder, a read-only file, a folder.
  // An existing target that is not a regular file (a device, a pipe) is
  // written directly, since there is nothing there to keep.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string* error);
  // A new file: null with *exists set when path names a file already, and
  // commit() never replaces one that appeared meanwhile.
  static std::unique_ptr<OutputFile> create(const std::string& path, bool* exists, std::string* error);

  ~OutputFile();  // without a successful commit(): the temporary file goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write, until commit().
  std::FILE* stream() const { return stream_; }
  // The path as given, for messages.
  const std::string& path() const { return path_; }
  // The file that commit() replaces, with links and "." and ".." resolved:
  // two OutputFiles with equal targets would write one file.
  const std::filesystem::path& target() const { return target_; }

  // Flushes the bytes to the disk and renames them over the target; false
  // with *error set ("cannot write 'PATH': reason") when any step fails,
  // and then the target is untouched. Call once.
  bool commit(std::string* error);

  // For a file that grows in whole parts: renames what is written so far
  // over the target and keeps the stream open, so that later bytes go to
  // the target itself (commit() then only flushes and closes it). False
  // with *error set as for commit(), and then the target is untouched.
  bool publish(std::string* error);

 private:
  OutputFile(std::string path, std::filesystem::path target, std::FILE* stream, int slot)
      : path_(std::move(path)), target_(std::move(target)), stream_(stream), slot_(slot) {}
  static std::unique_ptr<OutputFile> open_temporary(const std::string& path, const std::filesystem::path& target,
                                                    const struct stat* existing, std::string* error);
  void discard();
  bool flush_to_disk(int* reason);
  bool rename_over_target(int* reason);
  bool fail(int reason, std::string* error);

  std::string path_;
  std::filesystem::path target_;
  std::FILE* stream_;
  int slot_;  // of the temporary file in the list the cleanups remove; -1 when written directly
  bool replace_ = true;  // commit() may replace a file at the target
};

}  // namespace perudan::frontends
