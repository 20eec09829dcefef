// A fuzz target's property check: a broken one aborts, which libFuzzer
// records as a finding together with the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace perudan::fuzz {

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

}  // namespace perudan::fuzz
