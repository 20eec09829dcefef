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
#include <system_error>

#include "frontends/common/ending_signals.h"

namespace perudan::frontends {

namespace {

// The temporary files not yet renamed, for the cleanups that run from a
// signal handler or exit(): plain data, a slot's path written before it is
// marked used.
struct PendingFile {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = "";
};
constexpr int kMaxPending = 8;
PendingFile g_pending[kMaxPending];
int g_pending_count = 0;
bool g_atexit_registered = false;

void remove_pending_files() {
  for (PendingFile& file : g_pending)
    if (file.used) {
      ::unlink(file.path);
      file.used = 0;
    }
}

int take_slot(const std::string& path) {
  for (int i = 0; i < kMaxPending; ++i) {
    if (g_pending[i].used) continue;
    assert(path.size() < sizeof g_pending[i].path && "temporary path longer than PATH_MAX");
    std::memcpy(g_pending[i].path, path.c_str(), path.size() + 1);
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
  return "cannot open '" + path + "' for writing: " + std::strerror(error_number);
}

// The mode a new file gets from open(2): 0666 less the umask, which can
// only be read by setting it.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = open_error(path, ENOENT);
    return nullptr;
  }
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    *error = open_error(path, EISDIR);
    return nullptr;
  }
  // A device or a pipe, also through /dev/stdout, whose link names no file.
  if (exists && !S_ISREG(existing.st_mode)) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
      *error = open_error(path, errno);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(path, std::filesystem::absolute(path), stream, -1));
  }
  std::error_code failed;
  // A link is followed, so the file it points to is replaced, not the link.
  const std::filesystem::path target = std::filesystem::weakly_canonical(std::filesystem::absolute(path), failed);
  if (failed) {
    *error = open_error(path, failed.value());
    return nullptr;
  }
  // The rename would replace a read-only file; refuse it as writing would.
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    *error = open_error(path, errno);
    return nullptr;
  }

  return open_temporary(path, target, exists ? &existing : nullptr, error);
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, bool* exists, std::string* error) {
  std::error_code failed;
  const std::filesystem::path target = std::filesystem::absolute(path, failed);
  struct stat existing {};
  *exists = !failed && ::lstat(target.c_str(), &existing) == 0;
  if (failed || path.empty() || *exists) {
    *error = open_error(path, failed ? failed.value() : path.empty() ? ENOENT : EEXIST);
    return nullptr;
  }
  std::unique_ptr<OutputFile> file = open_temporary(path, target, nullptr, error);
  if (file) file->replace_ = false;
  return file;
}

std::unique_ptr<OutputFile> OutputFile::open_temporary(const std::string& path, const std::filesystem::path& target,
                                                       const struct stat* existing, std::string* error) {
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd, slot;
  {
    // A signal between the two would leave the file behind.
    EndingSignalsBlocked blocked;
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      *error = open_error(path, errno);
      return nullptr;
    }
    slot = take_slot(temporary);
  }
  // The replacement keeps the old file's permissions; a new file gets the
  // usual ones rather than mkstemp's owner-only 0600.
  ::fchmod(fd, existing ? existing->st_mode & 07777 : new_file_mode());
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    *error = open_error(path, errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    release_slot(slot);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(path, target, stream, slot));
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (slot_ < 0) return;
  ::unlink(g_pending[slot_].path);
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
  // A link fails where a file has appeared meanwhile; rename would replace it.
  const bool moved = replace_ ? std::rename(g_pending[slot_].path, target_.c_str()) == 0
                              : ::link(g_pending[slot_].path, target_.c_str()) == 0;
  if (!moved) {
    *reason = errno;
    return false;
  }
  if (!replace_) ::unlink(g_pending[slot_].path);  // the link holds the file now
  release_slot(slot_);
  slot_ = -1;
  return true;
}

bool OutputFile::fail(int reason, std::string* error) {
  discard();
  *error = "cannot write '" + path_ + "': " + std::strerror(reason);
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
