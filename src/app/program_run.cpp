/*
 * Runs the program's main with the machine and the front-end bound, turns a thrown RunEnd into a
 * status and a message, then lets the front-end finish on the machine's last state.
 */
#include "app/program_run.h"

#include <iostream>

#include "platform/machine/host.h"
#include "platform/machine/run_end.h"
#include "simulation/stages.h"

namespace perudan::app {

int run_program(machine::Machine& machine, frontends::Frontend& frontend, ProgramCommandLine& command_line,
                std::string* message) {
  int status = 0;
  {
    machine::ScopedPlatform bind(machine, frontend);
    try {
      simulation::main(command_line.argc(), command_line.argv());
    } catch (const machine::RunEnd& end) {
      status = end.status;
      *message = end.message;
    }
  }
  try {
    frontend.finish(machine);
  } catch (const machine::RunEnd& end) {
    // The first nonzero status stands: after a break with 130, a failing finish adds only its
    // message.
    if (status == 0) status = end.status;
    *message += end.message;
  }
  return status;
}

void write_run_end_message(const std::string& message) {
  if (message.empty()) return;
  std::cerr << message;
  if (message.back() != '\n') std::cerr << '\n';
  std::cerr.flush();
}

}  // namespace perudan::app
