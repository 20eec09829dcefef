// A file written whole or not at all. The bytes go to a temporary file
// `.NAME.perudan-XXXXXX` in the target's own folder, created when the file
// is opened (so that a bad path, a name longer than its folder takes
// included, is reported before the run starts); commit() puts it in place
// once everything is written. On every other way out (a failure, an
// exception, exit(), a signal that ends the process) the temporary file is
// removed and whatever the target held before is untouched; only a kill
// that runs no code (SIGKILL, the out-of-memory killer) leaves it behind.
//
// How the bytes are put in place, and what holds where:
// - open(): the temporary file is renamed over the target, which every
//   file system does; readers see the old file or the whole new one.
// - create(), never over an existing file: the temporary file is linked to
//   the name (ext4, tmpfs, btrfs, xfs, NFS), else renamed to it with
//   RENAME_NOREPLACE where the file system offers that; both are one step,
//   so the name holds nothing or the whole file. Where both are refused
//   (FAT and exFAT through FUSE, many network shares) the name is created
//   exclusively and the bytes are copied into it: still never over a file,
//   and a failure, exit() or an ending signal removes the part copied, but
//   while it is copied a reader may find it incomplete, and a kill that
//   runs no code leaves it so.
// - publish(): as open(), and later bytes go to the target itself.
//
// Every step works relative to the target's folder, opened once, so a
// folder deeper than PATH_MAX is written as the shell writes it, and a
// folder renamed meanwhile still gets its file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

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
  // pipe nobody reads, a name or path longer than the folder's file system
  // takes. A link is followed (a dangling one too: its target is created).
  // An existing target that is not a regular file (a terminal, /dev/null,
  // a pipe with a reader) is written directly, since there is nothing
  // there to keep.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string* error);
  // A new file: null with *exists set when path names a file already (a
  // link too), and commit() never replaces one that appeared meanwhile.
  static std::unique_ptr<OutputFile> create(const std::string& path, bool* exists, std::string* error);

  ~OutputFile();  // without a successful commit(): the temporary file goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Adds the bytes; false with *error set ("cannot write 'PATH': reason")
  // when they cannot all be written. A published file then holds what it
  // held before: where its file system will not add to a file it holds
  // already (fusefat), the whole file is written anew through a temporary
  // file, and only when that fails too is this call's failure reported.
  bool write(std::string_view bytes, std::string* error);

  // The path as given, for messages.
  const std::string& path() const { return path_; }
  const FileTarget& target() const { return target_; }

  // Puts the bytes on the disk and in place (see above); false with
  // *error set ("cannot write 'PATH': reason") when any step fails, and
  // then the target is untouched. For create(), *exists (when given) tells
  // that another file took the name meanwhile. Call once.
  bool commit(std::string* error, bool* exists = nullptr);

  // For a file that grows in whole parts (open() only): puts what is
  // written so far in place, so that later bytes go to the target itself
  // (commit() then only closes it). False with *error set as for commit(),
  // and then the target is untouched.
  bool publish(std::string* error);

  // After publish(): whether the target's name still names the file being
  // written (another program may have renamed a file over it, or removed
  // it). Always true for a file written directly or not yet published.
  bool at_target() const;

 private:
  OutputFile(std::string path, FileTarget target, int fd, int folder, int slot, mode_t mode, long name_max)
      : path_(std::move(path)), target_(std::move(target)), fd_(fd), folder_(folder), slot_(slot), mode_(mode),
        name_max_(name_max) {}
  static std::unique_ptr<OutputFile> open_temporary(const std::string& path, int folder, std::string name,
                                                    const struct stat* existing, std::string* error);
  bool published() const { return folder_ >= 0 && slot_ < 0; }
  void discard();
  bool put_in_place(int* reason);
  bool put_new(bool* exists, int* reason);
  bool write_anew(std::string_view bytes);
  bool fail(int reason, std::string* error);

  std::string path_;
  FileTarget target_;
  int fd_;      // -1 once closed
  int folder_;  // the target's folder (O_PATH); -1 when written directly
  int slot_;    // of the temporary file in the list the cleanups remove; -1 once in place
  mode_t mode_;     // the file's permissions once in place
  long name_max_;   // the longest name the folder takes
  long long size_ = 0;   // bytes written
  bool replace_ = true;  // commit() may replace a file at the target
};

}  // namespace perudan::frontends
