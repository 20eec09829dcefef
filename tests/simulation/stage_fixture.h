// Runs single stages of the program on a fresh machine with keys typed
// ahead; a stage still waiting when the keys run out ends the run there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "simulation/stages.h"
#include "simulation/state.h"

namespace perudan::simulation {

// No input arrives beyond what was typed ahead.
class TypedAheadHost : public machine::Host {
 public:
  void wait_for_key(machine::Machine&) override { machine::end_run(kOutOfKeys); }
  void poll_keys(machine::Machine&) override { machine::end_run(kOutOfKeys); }
  void frame_done(machine::Machine&) override {}
  static constexpr int kOutOfKeys = -1;
};

class StageTest : public ::testing::Test {
 protected:
  StageTest() {
    set_defaults(s);
    s.jiyuu_tmp_9 = s.jiyuu_tmp_3;  // as after the first plot
  }

  void type(std::string_view keys) {
    for (char key : keys) machine.keys.push_back(static_cast<std::uint8_t>(key));
  }

  // The stage's next stage, or nothing when it was left waiting for input.
  std::optional<Stage> run(Stage (*stage)(State&)) {
    try {
      return stage(s);
    } catch (const machine::RunEnd& end) {
      EXPECT_EQ(end.status, TypedAheadHost::kOutOfKeys) << end.message;
      return std::nullopt;
    }
  }

  // Row and column count from 1, as on the screen.
  bool highlighted(int row, int column) const {
    return machine.cell(row - 1, column - 1).attribute == machine::TextAttribute::kHighlight;
  }

  machine::Machine machine;
  TypedAheadHost host;
  machine::ScopedPlatform bound{machine, host};
  State s{};
};

}  // namespace perudan::simulation
