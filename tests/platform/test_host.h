// A host over a scripted key string for unit tests: the whole script
// counts as typed ahead, and once it is used up a wait ends the run with
// status 0, as the headless front-end does at the end of its input.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"

namespace perudan::test_support {

class ScriptedHost : public machine::Host {
 public:
  explicit ScriptedHost(std::string_view script = {}) : script_(script) {}

  void type(std::string_view keys) { script_ += keys; }

  void wait_for_key(machine::Machine& machine) override {
    deliver(machine);
    if (machine.keys.empty()) machine::end_run(0);
  }
  void poll_keys(machine::Machine& machine) override { wait_for_key(machine); }
  void frame_done(machine::Machine&) override { ++frames; }

  int frames = 0;

 private:
  void deliver(machine::Machine& machine) {
    machine.keys.insert(machine.keys.end(), script_.begin(), script_.end());
    script_.clear();
  }
  std::string script_;
};

}  // namespace perudan::test_support
