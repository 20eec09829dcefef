#include "frontends/common/flight_clock.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/machine/text_writer.h"
#include "platform/machine/sjis.h"

namespace perudan::frontends {
namespace {

// The readout row as the Plot prints it, at row 3, column 10 ("%f").
machine::Machine with_row_3(std::string_view utf8) {
  machine::Machine machine;
  machine.cursor_row = 2;
  machine.cursor_column = 9;
  machine::write_text(machine, machine::utf8_to_sjis(utf8));
  return machine;
}

TEST(FlightClock, ReadsTheTimeOfTheLiveReadout) {
  EXPECT_EQ(readout_seconds(with_row_3("現在の時間  0.000000 s")), 0.0);
  EXPECT_EQ(readout_seconds(with_row_3("現在の時間  9.400000 s")), 9.4);
  EXPECT_EQ(readout_seconds(with_row_3("現在の時間  4194304.000000 s")), 4194304.0);
  EXPECT_EQ(readout_seconds(with_row_3("現在位置    横方向  25.000010 m")), std::nullopt);
  for (const char* not_a_time : {"現在の時間  -1.000000 s", "現在の時間  1.5 s", "現在の時間  1,000000 s", "現在の時間  s"})
    EXPECT_EQ(readout_seconds(with_row_3(not_a_time)), std::nullopt) << not_a_time;
  EXPECT_EQ(readout_seconds(machine::Machine{}), std::nullopt);
}

TEST(FlightClock, PacesByTheReadoutOnlyInRealTime) {
  const auto now = PacerClock::time_point{} + std::chrono::hours(1);
  const machine::Machine at_one_second = with_row_3("現在の時間  1.000000 s");
  FramePacer real(1, /*real_time=*/true);
  EXPECT_EQ(pace_ball(real, at_one_second, now), (FrameStep{true, now}));
  const machine::Machine later = with_row_3("現在の時間  1.200000 s");
  EXPECT_EQ(pace_ball(real, later, now), (FrameStep{false, now + std::chrono::milliseconds(200)}));
  FramePacer per_frame(1);
  EXPECT_EQ(pace_ball(per_frame, later, now), (FrameStep{true, now + kFramePeriod}));
}

}  // namespace
}  // namespace perudan::frontends
