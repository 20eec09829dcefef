// One run of the program on a machine and a front-end, from its main to
// the last screen: the part of the process entry that every platform
// shares.
#pragma once

#include <string>

#include "app/command_line.h"
#include "frontends/common/frontend.h"
#include "platform/machine/machine.h"

namespace perudan::app {

// Returns the exit status and leaves a message for standard error in
// *message (empty for most ends).
int run_program(machine::Machine& machine, frontends::Frontend& frontend, ProgramCommandLine& command_line,
                std::string* message);

// A run-end message on standard error, ended by a line break.
void write_run_end_message(const std::string& message);

}  // namespace perudan::app
