// The system calls that put an output file's bytes in place, gathered in
// one table so that a test can make one of them fail as a file system
// without it does (FAT refuses link(), fusefat renameat2's flags and any
// write past the end of a file it did not create in that open).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace perudan::frontends {

struct FileCalls {
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
  int (*renameat2)(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
};

// The table the output files call through: the system's own, unless a
// test has changed an entry (and puts it back).
FileCalls& file_calls();

}  // namespace perudan::frontends
