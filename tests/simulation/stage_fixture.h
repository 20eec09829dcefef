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
#include "support/scripted_host.h"

namespace perudan::simulation {

class StageTest : public ::testing::Test {
 protected:
  // The end of a run that ran out of keys: no status the program gives.
  static constexpr int kOutOfKeys = -1;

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
      EXPECT_EQ(end.status, kOutOfKeys) << end.message;
      return std::nullopt;
    }
  }

  // Row and column count from 1, as on the screen.
  bool highlighted(int row, int column) const {
    return machine.cell(row - 1, column - 1).attribute == machine::TextAttribute::kHighlight;
  }

  machine::Machine machine;
  test_support::ScriptedHost host{{}, kOutOfKeys};
  machine::ScopedPlatform bound{machine, host};
  State s{};
};

}  // namespace perudan::simulation
