/*
 * Repeats write() until the whole buffer is taken, sleeping in poll() while a non-blocking
 * descriptor is full.
 */
#include "frontends/common/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace perudan::frontends {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The result of poll() is not needed: whatever ends the wait, the next write() decides.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (done < 0) return false;
    if (done == 0) {
      errno = EIO;  // took nothing, and said no reason
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace perudan::frontends
