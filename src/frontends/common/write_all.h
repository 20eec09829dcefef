// Every byte of a buffer to a descriptor, the one way the front-ends
// write to standard output and to the terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace perudan::frontends {

// Writes all `size` bytes, again after an interruption (EINTR) and, on a
// non-blocking descriptor whose buffer is full, once it takes more.
// Async-signal-safe (write and poll only), so the signal path may use it.
// False when the descriptor fails or takes nothing, with errno set by the
// failing call.
bool write_all(int fd, const char* data, std::size_t size);

inline bool write_all(int fd, std::string_view bytes) { return write_all(fd, bytes.data(), bytes.size()); }

}  // namespace perudan::frontends
