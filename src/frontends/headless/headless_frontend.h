// The null front-end for scripts and tests: keys from standard input, the
// text plane to standard output when the run ends, no pacing.
#pragma once

#include <memory>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

// input_fd is read byte by byte as keys; the dump goes to output_fd.
std::unique_ptr<Frontend> make_headless_frontend(int input_fd = 0, int output_fd = 1);

}  // namespace perudan::frontends
