// The host of the unit tests and fuzz targets: keys from a script, all of
// them typed ahead, and once they are used up a wait ends the run with
// `out_of_keys` (0 by default, as the headless front-end does at the end
// of its input). Counts the balls of the flight.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"

namespace perudan::test_support {

class ScriptedHost : public machine::Host {
 public:
  explicit ScriptedHost(std::string_view script = {}, int out_of_keys = 0)
      : script_(script), out_of_keys_(out_of_keys) {}

  void type(std::string_view keys) { script_ += keys; }

  void wait_for_key(machine::Machine& machine) override {
    machine.keys.insert(machine.keys.end(), script_.begin(), script_.end());
    script_.clear();
    if (machine.keys.empty()) machine::end_run(out_of_keys_);
  }
  void poll_keys(machine::Machine& machine) override { wait_for_key(machine); }
  void frame_done(machine::Machine&) override { ++frames; }

  int frames = 0;

 private:
  std::string script_;
  int out_of_keys_;
};

}  // namespace perudan::test_support
