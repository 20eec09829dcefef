// A file written whole or not at all. The bytes go to a temporary file
// `.NAME.perudan-XXXXXX` in the target's own folder, created when the file
// is opened (so that a bad path is reported before the run starts);
// commit() renames it over the target once everything is written. On every
// other way out (a failure, an exception, exit(), a signal that ends the
// process) the temporary file is removed and whatever the target held
// before is untouched; only a kill that runs no code (SIGKILL, the
// out-of-memory killer) leaves it behind.
//
// Every step works relative to the target's folder, opened once, so a
// folder deeper than PATH_MAX is written as the shell writes it, and a
// folder renamed meanwhile still gets its file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

namespace perudan::frontends {

// Where an output lands: its folder (by device and inode) and the name in
// it, links followed; a device or pipe is known by its own inode. Two
// equal targets are one file.
struct FileTarget {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  friend bool operator==(const FileTarget&, const FileTarget&) = default;
};

class OutputFile {
 public:
  // Null with *error set (one line, no newline) when path cannot be
  // written: a missing or read-only folder, a read-only file, a folder, a
  // pipe nobody reads. A link is followed (a dangling one too: its target
  // is created). An existing target that is not a regular file (a
  // terminal, /dev/null, a pipe with a reader) is written directly, since
  // there is nothing there to keep.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string* error);
  // A new file: null with *exists set when path names a file already (a
  // link too), and commit() never replaces one that appeared meanwhile.
  static std::unique_ptr<OutputFile> create(const std::string& path, bool* exists, std::string* error);

  ~OutputFile();  // without a successful commit(): the temporary file goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write, until commit().
  std::FILE* stream() const { return stream_; }
  // The path as given, for messages.
  const std::string& path() const { return path_; }
  const FileTarget& target() const { return target_; }

  // Flushes the bytes to the disk and renames them over the target; false
  // with *error set ("cannot write 'PATH': reason") when any step fails,
  // and then the target is untouched. Call once.
  bool commit(std::string* error);

  // For a file that grows in whole parts: renames what is written so far
  // over the target and keeps the stream open, so that later bytes go to
  // the target itself (commit() then only flushes and closes it). False
  // with *error set as for commit(), and then the target is untouched.
  bool publish(std::string* error);

  // After publish(): whether the target's name still names the file being
  // written (another program may have renamed a file over it, or removed
  // it). Always true for a file written directly or not yet published.
  bool at_target() const;

 private:
  OutputFile(std::string path, FileTarget target, std::FILE* stream, int folder, int slot)
      : path_(std::move(path)), target_(std::move(target)), stream_(stream), folder_(folder), slot_(slot) {}
  static std::unique_ptr<OutputFile> open_temporary(const std::string& path, int folder, std::string name,
                                                    const struct stat* existing, std::string* error);
  void discard();
  bool flush_to_disk(int* reason);
  bool rename_over_target(int* reason);
  bool fail(int reason, std::string* error);

  std::string path_;
  FileTarget target_;
  std::FILE* stream_;
  int folder_;  // the target's folder (O_PATH); -1 when written directly
  int slot_;    // of the temporary file in the list the cleanups remove; -1 once renamed
  bool replace_ = true;  // commit() may replace a file at the target
};

}  // namespace perudan::frontends
