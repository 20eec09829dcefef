#include "platform/machine/host.h"

#include <cassert>

namespace perudan::machine {

namespace {
Platform g_platform;
}

ScopedPlatform::ScopedPlatform(Machine& machine, Host& host) : previous_(g_platform) {
  g_platform = Platform{&machine, &host};
}

ScopedPlatform::~ScopedPlatform() { g_platform = previous_; }

Machine& bound_machine() {
  assert(g_platform.machine && "no machine bound: use ScopedPlatform");
  return *g_platform.machine;
}

Host& bound_host() {
  assert(g_platform.host && "no host bound: use ScopedPlatform");
  return *g_platform.host;
}

}  // namespace perudan::machine
