// Descriptors 0, 1 and 2 as the process expects them.
#pragma once

namespace perudan::app {

struct ClosedDescriptors {
  bool output = false;  // standard output was closed
};

// Opens /dev/null on each of standard input, output and error that the
// caller left closed (`>&-`), so that the first file the process opens
// (an image) never takes that number and receives the screen dump or a
// message; tells which were closed, since the headless screen dump cannot
// go to a closed output. Call first, before any file is opened.
ClosedDescriptors open_closed_standard_descriptors();

}  // namespace perudan::app
