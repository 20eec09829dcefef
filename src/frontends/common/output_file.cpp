#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "frontends/common/ending_signals.h"
#include "frontends/common/quoted.h"

namespace perudan::frontends {

namespace {

// The temporary files not yet renamed, for the cleanups that run from a
// signal handler or exit(): plain data, a slot's folder and name written
// before it is marked used.
struct PendingFile {
  volatile std::sig_atomic_t used = 0;
  int folder = -1;
  char name[NAME_MAX + 1] = "";
};
constexpr int kMaxPending = 8;
PendingFile g_pending[kMaxPending];
int g_pending_count = 0;
bool g_atexit_registered = false;

constexpr char kTemporaryMark[] = ".perudan-";
constexpr int kRandomLetters = 6;
constexpr int kMaxLinks = 40;  // as the kernel's ELOOP

void remove_pending_files() {
  for (PendingFile& file : g_pending)
    if (file.used) {
      ::unlinkat(file.folder, file.name, 0);
      file.used = 0;
    }
}

int take_slot(int folder, const std::string& name) {
  for (int i = 0; i < kMaxPending; ++i) {
    if (g_pending[i].used) continue;
    assert(name.size() < sizeof g_pending[i].name && "temporary name longer than NAME_MAX");
    g_pending[i].folder = folder;
    std::memcpy(g_pending[i].name, name.c_str(), name.size() + 1);
    g_pending[i].used = 1;
    if (g_pending_count++ == 0) add_ending_cleanup(remove_pending_files);
    if (!g_atexit_registered) {
      std::atexit(remove_pending_files);
      g_atexit_registered = true;
    }
    return i;
  }
  assert(false && "too many output files at once");
  return -1;
}

void release_slot(int slot) {
  g_pending[slot].used = 0;
  if (--g_pending_count == 0) remove_ending_cleanup(remove_pending_files);
}

std::string open_error(const std::string& path, int error_number) {
  return "cannot open " + quoted(path) + " for writing: " + std::strerror(error_number);
}

// The mode a new file gets from open(2): 0666 less the umask, which can
// only be read by setting it.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// "a/b/c" is "a/b" and "c"; "c" is "." and "c"; "/c" is "/" and "c"; a
// trailing slash leaves an empty name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The folder of `path` (relative to `base`) as a descriptor to work in.
int open_folder(int base, const std::string& path) {
  return ::openat(base, folder_of(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Follows the links at *folder / *name, each relative to the folder it
// lies in, to the name that is (or will be) the file itself. Returns 0 or
// the errno that stops it.
int follow_links(int* folder, std::string* name) {
  for (int hops = 0;; ++hops) {
    char link[PATH_MAX];
    const ssize_t size = ::readlinkat(*folder, name->c_str(), link, sizeof link);
    if (size < 0) return 0;  // no link: the file, or nothing yet
    if (hops == kMaxLinks) return ELOOP;
    const std::string to(link, static_cast<std::size_t>(size));
    const int next = open_folder(to.starts_with('/') ? AT_FDCWD : *folder, to);
    if (next < 0) return errno;
    ::close(*folder);
    *folder = next;
    *name = name_of(to);
  }
}

bool names_a_folder(const std::string& name) { return name.empty() || name == "." || name == ".."; }

FileTarget target_in(int folder, const std::string& name) {
  struct stat status {};
  ::fstat(folder, &status);
  return {status.st_dev, status.st_ino, name};
}

// `.NAME.perudan-XXXXXX`, the name cut where the whole would be too long.
std::string temporary_name(const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t room = NAME_MAX - 1 - (sizeof kTemporaryMark - 1) - kRandomLetters;
  std::string temporary = "." + name.substr(0, room) + kTemporaryMark;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < kRandomLetters; ++i) temporary += kLetters[pick(random)];
  return temporary;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = open_error(path, ENOENT);
    return nullptr;
  }
  // A device or a pipe, also through /dev/stdout, whose link names no
  // file: written directly. A pipe without a reader would block the start
  // until one comes, so it is opened without waiting and refused.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      *error = open_error(path, EISDIR);
      return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      *error = S_ISFIFO(existing.st_mode) && errno == ENXIO
                   ? "cannot open " + quoted(path) + " for writing: it is a pipe that nobody reads"
                   : open_error(path, errno);
      return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
      *error = open_error(path, errno);
      ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, {existing.st_dev, existing.st_ino, ""}, stream, -1, -1));
  }

  int folder = open_folder(AT_FDCWD, path);
  std::string name = name_of(path);
  int failure = folder < 0 ? errno : follow_links(&folder, &name);
  const bool exists = failure == 0 && ::fstatat(folder, name.c_str(), &existing, 0) == 0;
  if (failure == 0 && (names_a_folder(name) || (exists && S_ISDIR(existing.st_mode)))) failure = EISDIR;
  // The rename would replace a read-only file; refuse it as writing would.
  if (failure == 0 && exists && ::faccessat(folder, name.c_str(), W_OK, 0) != 0) failure = errno;
  if (failure != 0) {
    if (folder >= 0) ::close(folder);
    *error = open_error(path, failure);
    return nullptr;
  }
  return open_temporary(path, folder, std::move(name), exists ? &existing : nullptr, error);
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, bool* exists, std::string* error) {
  *exists = false;
  const int folder = path.empty() ? -1 : open_folder(AT_FDCWD, path);
  const std::string name = name_of(path);
  int failure = path.empty() ? ENOENT : folder < 0 ? errno : names_a_folder(name) ? EISDIR : 0;
  struct stat existing {};
  if (failure == 0 && ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    *exists = true;
    failure = EEXIST;
  }
  if (failure != 0) {
    if (folder >= 0) ::close(folder);
    *error = open_error(path, failure);
    return nullptr;
  }
  std::unique_ptr<OutputFile> file = open_temporary(path, folder, name, nullptr, error);
  if (file) file->replace_ = false;
  return file;
}

// Takes `folder` over, also on failure.
std::unique_ptr<OutputFile> OutputFile::open_temporary(const std::string& path, int folder, std::string name,
                                                       const struct stat* existing, std::string* error) {
  int fd = -1, slot = -1;
  {
    // A signal between the two would leave the file behind.
    EndingSignalsBlocked blocked;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      const std::string temporary = temporary_name(name);
      fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) slot = take_slot(folder, temporary);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      *error = open_error(path, errno);
      ::close(folder);
      return nullptr;
    }
  }
  // The replacement keeps the old file's permissions; a new file gets the
  // usual ones rather than the owner-only 0600 it was made with.
  ::fchmod(fd, existing ? existing->st_mode & 07777 : new_file_mode());
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    *error = open_error(path, errno);
    ::close(fd);
    ::unlinkat(folder, g_pending[slot].name, 0);
    release_slot(slot);
    ::close(folder);
    return nullptr;
  }
  FileTarget target = target_in(folder, name);
  return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(target), stream, folder, slot));
}

OutputFile::~OutputFile() {
  discard();
  if (folder_ >= 0) ::close(folder_);
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (slot_ < 0) return;
  ::unlinkat(folder_, g_pending[slot_].name, 0);
  release_slot(slot_);
  slot_ = -1;
}

// A full disk may show only when the buffer is flushed, or on the disk.
bool OutputFile::flush_to_disk(int* reason) {
  errno = 0;
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (ok && slot_ >= 0) ok = ::fsync(::fileno(stream_)) == 0;
  if (!ok) *reason = errno != 0 ? errno : EIO;
  return ok;
}

bool OutputFile::rename_over_target(int* reason) {
  if (slot_ < 0) return true;
  const char* temporary = g_pending[slot_].name;
  const char* name = target_.name.c_str();
  // A link fails where a file has appeared meanwhile; rename would replace it.
  const bool moved = replace_ ? ::renameat(folder_, temporary, folder_, name) == 0
                              : ::linkat(folder_, temporary, folder_, name, 0) == 0;
  if (!moved) {
    *reason = errno;
    return false;
  }
  if (!replace_) ::unlinkat(folder_, temporary, 0);  // the link holds the file now
  release_slot(slot_);
  slot_ = -1;
  return true;
}

bool OutputFile::at_target() const {
  if (folder_ < 0 || slot_ >= 0 || stream_ == nullptr) return true;
  struct stat ours {}, named {};
  return ::fstat(::fileno(stream_), &ours) == 0 && ::fstatat(folder_, target_.name.c_str(), &named, 0) == 0 &&
         ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

bool OutputFile::fail(int reason, std::string* error) {
  discard();
  *error = "cannot write " + quoted(path_) + ": " + std::strerror(reason);
  return false;
}

bool OutputFile::commit(std::string* error) {
  assert(stream_ != nullptr && "OutputFile::commit called twice");
  int reason = 0;
  bool ok = flush_to_disk(&reason);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (ok && !closed) {
    ok = false;
    reason = errno;
  }
  if (ok && rename_over_target(&reason)) return true;
  return fail(reason, error);
}

bool OutputFile::publish(std::string* error) {
  assert(stream_ != nullptr && "OutputFile::publish after commit");
  int reason = 0;
  if (flush_to_disk(&reason) && rename_over_target(&reason)) return true;
  return fail(reason, error);
}

}  // namespace perudan::frontends
