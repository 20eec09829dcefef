#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "frontends/common/ending_signals.h"
#include "frontends/common/file_calls.h"
#include "frontends/common/quoted.h"

namespace perudan::frontends {

namespace {

// The files not yet whole in place (temporary ones, and a new name while
// the bytes are copied into it), for the cleanups that run from a signal
// handler or exit(): plain data, a slot's folder and name written before
// it is marked used.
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

// Call with the ending signals blocked, right after making the file.
int take_slot(int folder, const std::string& name) {
  for (int i = 0; i < kMaxPending; ++i) {
    if (g_pending[i].used) continue;
    assert(name.size() < sizeof g_pending[i].name && "pending name longer than NAME_MAX");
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

// Removes the slot's file and frees the slot.
void remove_slot_file(int slot) {
  ::unlinkat(g_pending[slot].folder, g_pending[slot].name, 0);
  release_slot(slot);
}

std::string open_error(const std::string& path, int error_number) {
  return "cannot open " + quoted(path) + " for writing: " + std::strerror(error_number);
}

std::string write_error(const std::string& path, int error_number) {
  return "cannot write " + quoted(path) + ": " + std::strerror(error_number);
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

// A limit of the folder's file system, at most the system's own (which
// also bounds the names the cleanups hold).
long folder_limit(int folder, int which, long system_limit) {
  const long limit = ::fpathconf(folder, which);
  return limit > 0 ? std::min(limit, system_limit) : system_limit;
}

// ENAMETOOLONG when the folder cannot take the name, or the path is longer
// than a call takes (as the shell's `>` refuses it); else 0. Checked at
// start, since a temporary name is cut to fit and would only fail at the
// end.
int length_problem(int folder, const std::string& path, const std::string& name) {
  const bool too_long = name.size() > static_cast<std::size_t>(folder_limit(folder, _PC_NAME_MAX, NAME_MAX)) ||
                        path.size() >= static_cast<std::size_t>(folder_limit(folder, _PC_PATH_MAX, PATH_MAX));
  return too_long ? ENAMETOOLONG : 0;
}

FileTarget target_in(int folder, const std::string& name) {
  struct stat status {};
  ::fstat(folder, &status);
  return {status.st_dev, status.st_ino, name};
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// `.NAME.perudan-XXXXXX`, the name cut where the whole would be longer
// than the folder takes.
std::string temporary_name(const std::string& name, long name_max) {
  static std::mt19937 random{std::random_device{}()};
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const long room = name_max - 1 - static_cast<long>(sizeof kTemporaryMark - 1) - kRandomLetters;
  std::string temporary = "." + name.substr(0, static_cast<std::size_t>(std::max(room, 0L))) + kTemporaryMark;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < kRandomLetters; ++i) temporary += kLetters[pick(random)];
  return temporary;
}

// A new temporary file for `name` in folder, listed for the cleanups:
// 0 with *fd and *slot set, or the errno of the creation.
int create_temporary(int folder, const std::string& name, long name_max, int* fd, int* slot) {
  // A signal between making it and listing it would leave it behind.
  EndingSignalsBlocked blocked;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporary_name(name, name_max);
    *fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (*fd >= 0) {
      *slot = take_slot(folder, temporary);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Every byte, through the table's write(): 0 or the errno of the call
// that failed.
int write_bytes(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = file_calls().write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;  // took nothing, and said no reason
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

// Everything `in` holds from where it stands, onto `out`: 0 or the errno.
int copy_bytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const int failure = write_bytes(out, buffer, static_cast<std::size_t>(got)); failure != 0) return failure;
  }
}

// The bytes of the file `name` in folder onto `out`; opened anew, since
// some file systems (fusefat) read back nothing through the descriptor
// that wrote.
int copy_file(int folder, const char* name, int out) {
  const int in = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int failure = copy_bytes(in, out);
  ::close(in);
  return failure;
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
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, {existing.st_dev, existing.st_ino, ""}, fd, -1, -1, 0, NAME_MAX));
  }

  int folder = open_folder(AT_FDCWD, path);
  std::string name = name_of(path);
  int failure = folder < 0 ? errno : follow_links(&folder, &name);
  if (failure == 0) failure = names_a_folder(name) ? EISDIR : length_problem(folder, path, name);
  const bool exists = failure == 0 && ::fstatat(folder, name.c_str(), &existing, 0) == 0;
  if (failure == 0 && exists && S_ISDIR(existing.st_mode)) failure = EISDIR;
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
  int failure = path.empty() ? ENOENT
                : folder < 0 ? errno
                : names_a_folder(name) ? EISDIR
                               : length_problem(folder, path, name);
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
  const long name_max = folder_limit(folder, _PC_NAME_MAX, NAME_MAX);
  int fd = -1, slot = -1;
  if (const int failure = create_temporary(folder, name, name_max, &fd, &slot); failure != 0) {
    *error = open_error(path, failure);
    ::close(folder);
    return nullptr;
  }
  // The replacement keeps the old file's permissions; a new file gets the
  // usual ones rather than the owner-only 0600 it was made with.
  const mode_t mode = existing ? existing->st_mode & 07777 : new_file_mode();
  FileTarget target = target_in(folder, name);
  return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(target), fd, folder, slot, mode, name_max));
}

OutputFile::~OutputFile() {
  discard();
  if (folder_ >= 0) ::close(folder_);
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (slot_ < 0) return;
  remove_slot_file(slot_);
  slot_ = -1;
}

bool OutputFile::fail(int reason, std::string* error) {
  discard();
  *error = write_error(path_, reason);
  return false;
}

bool OutputFile::write(std::string_view bytes, std::string* error) {
  assert(fd_ >= 0 && "OutputFile::write on a closed file");
  const int reason = write_bytes(fd_, bytes.data(), bytes.size());
  if (reason == 0) {
    size_ += static_cast<long long>(bytes.size());
    return true;
  }
  if (published()) {
    // Whatever part went out is cut off again, so the file ends where the
    // last whole part did.
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, size_);
    if (write_anew(bytes)) return true;
  }
  *error = write_error(path_, reason);
  return false;
}

// For a file system that takes a file's bytes only from the open that
// created it (fusefat): the file written anew, through a temporary file,
// with `bytes` after what it holds, and put in place of it. The old file
// stays as it was when this fails.
bool OutputFile::write_anew(std::string_view bytes) {
  struct stat ours {}, named {};
  if (fd_ < 0 || ::fstat(fd_, &ours) != 0) return false;
  // Closed before its name is renamed over: such a file system writes back
  // what an open file is given to where its name was.
  ::close(fd_);
  fd_ = -1;
  if (create_temporary(folder_, target_.name, name_max_, &fd_, &slot_) != 0) {
    fd_ = -1;
    slot_ = -1;
    return false;
  }
  // Only our own file is copied, never one that has taken its name.
  const int in = ::openat(folder_, target_.name.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0 && ::fstat(in, &named) == 0 && same_file(named, ours) && copy_bytes(in, fd_) == 0 &&
            write_bytes(fd_, bytes.data(), bytes.size()) == 0;
  if (in >= 0) ::close(in);
  int reason = 0;
  ok = ok && put_in_place(&reason);
  if (!ok) {
    discard();
    return false;
  }
  size_ += static_cast<long long>(bytes.size());
  return true;
}

// Renames the temporary file over the target and opens that again to
// write on. It is closed first: some file systems (fusefat) write back
// what an open file is given after a rename to where its name was, and
// its permissions are set once it is open again, so that a mode without
// write permission still lets us write on.
bool OutputFile::put_in_place(int* reason) {
  struct stat ours {}, named {};
  if (::fsync(fd_) != 0 || ::fstat(fd_, &ours) != 0) {
    *reason = errno;
    return false;
  }
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || ::renameat(folder_, g_pending[slot_].name, folder_, target_.name.c_str()) != 0) {
    *reason = errno;
    return false;
  }
  release_slot(slot_);
  slot_ = -1;
  fd_ = ::openat(folder_, target_.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd_ < 0) {
    *reason = errno;
    return false;
  }
  // A file renamed over ours in the moment between: not ours to write on,
  // which at_target() then tells.
  if (::fstat(fd_, &named) != 0 || !same_file(named, ours)) {
    ::close(fd_);
    fd_ = -1;
    return true;
  }
  ::fchmod(fd_, mode_);
  return true;
}

// The temporary file under the target's name, never over a file that is
// there: linked, else renamed without replacing, else the name created
// exclusively and the bytes copied in (see output_file.h). Any refusal but
// EEXIST only means that this file system does not offer the step.
bool OutputFile::put_new(bool* exists, int* reason) {
  const char* temporary = g_pending[slot_].name;
  const char* name = target_.name.c_str();
  const auto taken = [&] {
    if (exists) *exists = true;
    *reason = EEXIST;
    return false;
  };
  if (file_calls().linkat(folder_, temporary, folder_, name, 0) == 0) {
    remove_slot_file(slot_);  // the link holds the file now
    slot_ = -1;
    return true;
  }
  if (errno == EEXIST) return taken();
  if (file_calls().renameat2(folder_, temporary, folder_, name, RENAME_NOREPLACE) == 0) {
    release_slot(slot_);
    slot_ = -1;
    return true;
  }
  if (errno == EEXIST) return taken();
  int out = -1, copy_slot = -1;
  {
    EndingSignalsBlocked blocked;  // the part copied is listed for the cleanups as it appears
    out = ::openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
    if (out < 0)
      *reason = errno;
    else
      copy_slot = take_slot(folder_, target_.name);
  }
  if (out < 0) return *reason == EEXIST ? taken() : false;
  int failure = copy_file(folder_, temporary, out);
  if (failure == 0 && ::fsync(out) != 0) failure = errno;
  if (::close(out) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    remove_slot_file(copy_slot);
    *reason = failure;
    return false;
  }
  release_slot(copy_slot);
  remove_slot_file(slot_);
  slot_ = -1;
  return true;
}

bool OutputFile::at_target() const {
  if (!published()) return true;
  struct stat ours {}, named {};
  return fd_ >= 0 && ::fstat(fd_, &ours) == 0 && ::fstatat(folder_, target_.name.c_str(), &named, 0) == 0 &&
         same_file(ours, named);
}

bool OutputFile::commit(std::string* error, bool* exists) {
  if (exists) *exists = false;
  int reason = 0;
  if (slot_ < 0) {
    // Written directly, or published: only closed.
    if (fd_ >= 0 && ::close(fd_) != 0) reason = errno;
    fd_ = -1;
    return reason == 0 || fail(reason, error);
  }
  assert(fd_ >= 0 && "OutputFile::commit called twice");
  // A full disk may show only once the bytes go to the disk.
  ::fchmod(fd_, mode_);
  if (::fsync(fd_) != 0) reason = errno;
  if (::close(fd_) != 0 && reason == 0) reason = errno;
  fd_ = -1;
  if (reason == 0) {
    if (!replace_) {
      if (put_new(exists, &reason)) return true;
    } else if (::renameat(folder_, g_pending[slot_].name, folder_, target_.name.c_str()) == 0) {
      release_slot(slot_);
      slot_ = -1;
      return true;
    } else {
      reason = errno;
    }
  }
  return fail(reason, error);
}

bool OutputFile::publish(std::string* error) {
  assert(replace_ && "OutputFile::publish of a new file");
  if (slot_ < 0) return true;  // written directly, or published already
  int reason = 0;
  if (put_in_place(&reason)) return true;
  return fail(reason, error);
}

}  // namespace perudan::frontends
