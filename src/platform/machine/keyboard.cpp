/*
 * Ends the run on a break and queues typed keys.
 */
#include "platform/machine/keyboard.h"

#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"

namespace perudan::machine {

void end_run_on_break(std::uint8_t key) {
  if (key == kBreak) end_run(kStatusBreak);
}

void type_keys(Machine& machine, std::string_view bytes) {
  // The whole batch is checked first, so a break anywhere in it queues none of its bytes.
  for (const char byte : bytes) end_run_on_break(static_cast<std::uint8_t>(byte));
  machine.keys.insert(machine.keys.end(), bytes.begin(), bytes.end());
}

}  // namespace perudan::machine
