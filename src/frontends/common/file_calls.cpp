/*
 * Holds the one table of system calls that callers share by reference, so a replaced entry takes
 * effect for every later call made through it.
 */
#include "frontends/common/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace perudan::frontends {

FileCalls& file_calls() {
  // Filled by position, so the order must follow the fields of FileCalls; built once, on the first
  // call.
  static FileCalls calls{::linkat, ::renameat2, ::write};
  return calls;
}

}  // namespace perudan::frontends
