/*
 * Holds the one global binding; each scope saves the one before, so nested scopes must end in
 * reverse order.
 */
#include "platform/machine/host.h"

namespace perudan::machine {

Platform detail::bound_platform;

ScopedPlatform::ScopedPlatform(Machine& machine, Host& host) : previous_(detail::bound_platform) {
  detail::bound_platform = Platform{&machine, &host};
}

ScopedPlatform::~ScopedPlatform() { detail::bound_platform = previous_; }

}  // namespace perudan::machine
