// The null front-end for scripts and tests: keys from standard input, the
// text plane to standard output when the run ends, no pacing.
#pragma once

#include <memory>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

// input_fd is read byte by byte as keys; the dump goes to output_fd. With
// stop_at_ball > 0 the run also ends once that ball of the session (counted
// over every flight) has been drawn, as when input runs out: the only way
// to stop inside a flight, which never waits for a key.
std::unique_ptr<Frontend> make_headless_frontend(int input_fd = 0, int output_fd = 1, int stop_at_ball = 0);

}  // namespace perudan::frontends
