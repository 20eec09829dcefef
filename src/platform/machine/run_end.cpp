/*
 * Packs the status and message into a RunEnd and throws it.
 */
#include "platform/machine/run_end.h"

namespace perudan::machine {

void end_run(int status, std::string message) { throw RunEnd{status, std::move(message)}; }

}  // namespace perudan::machine
