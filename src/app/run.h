// One run of the process: the launcher's options, the front-end, the
// program, and the exit status.
#pragma once

namespace perudan::app {

// argv's strings may be overwritten (the password is erased in place).
int run(int argc, char** argv);

}  // namespace perudan::app
