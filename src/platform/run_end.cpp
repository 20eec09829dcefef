/*
 * Ends a run by exception, carrying the status and the message.
 */
#include "platform/run_end.h"

namespace perudan::platform {

void end_run(int status, std::string message) { throw RunEnd{status, std::move(message)}; }

}  // namespace perudan::platform
