/*
 * Checks that FlightClock follows the flight's time from the readouts reported to flight_log, and
 * that pace_ball uses this time only for a pacer in real time. The tests hand the clock nothing
 * directly: readout_at() reports an instant, and a clock created earlier with listen set picks it
 * up. It then holds the latest time until the flight ends or an instant before the launch arrives.
 */
#include "frontends/common/flight_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontends/common/trace_csv.h"

namespace perudan::frontends {
namespace {

// Only the time matters to the clock; 1 to 5 are the x, y, vx, vy and v that the trace test finds
// in its row.
void readout_at(float seconds) { flight_log::readout_shown(seconds, 1, 2, 3, 4, 5); }

TEST(FlightClock, ShowsTheTimeOfTheLastInstantReported) {
  FlightClock clock(/*listen=*/true);
  EXPECT_EQ(clock.seconds(), std::nullopt);
  readout_at(0);
  EXPECT_EQ(clock.seconds(), 0.0);
  readout_at(9.399996f);
  EXPECT_EQ(clock.seconds(), 9.399996);  // as printed: six decimals
  readout_at(4194304);
  EXPECT_EQ(clock.seconds(), 4194304.0);
  readout_at(-0.2f);  // a single instant before the launch: no clock
  EXPECT_EQ(clock.seconds(), std::nullopt);
  readout_at(1);
  flight_log::flight_ended();
  EXPECT_EQ(clock.seconds(), std::nullopt);
}

TEST(FlightClock, ListensOnlyForARunInRealTime) {
  FlightClock clock(/*listen=*/false);
  readout_at(1);
  EXPECT_EQ(clock.seconds(), std::nullopt);
}

TEST(FlightClock, ListensBesideTheTrace) {
  std::string csv;
  TraceCsv trace([&](std::string_view text) { csv += text; });
  const flight_log::ScopedListener tracing(trace);
  // Created while the trace is already listening: the clock must not take its place, so both get
  // the readout.
  FlightClock clock(/*listen=*/true);
  readout_at(0.2f);
  flight_log::ball_drawn({0, 0, 4, 4});
  EXPECT_EQ(clock.seconds(), 0.2);
  flight_log::flight_ended();
  // The last column is 1 because a ball was drawn after the readout.
  EXPECT_EQ(csv, "flight,t,x,y,vx,vy,v,drawn\n1,0.200000,1.000000,2.000000,3.000000,4.000000,5.000000,1\n");
}

TEST(FlightClock, PacesByTheFlightsTimeOnlyInRealTime) {
  const auto now = PacerClock::time_point{} + std::chrono::hours(1);
  FlightClock clock(/*listen=*/true);
  FramePacer real(1, /*real_time=*/true);
  readout_at(1);
  // The first ball starts the real-time beat, so it is shown without a wait, whatever its flight
  // time.
  EXPECT_EQ(pace_ball(real, clock, now), (FrameStep{true, now}));
  readout_at(1.2f);
  // From 1 to 1.2 s of flight is a wait of 200 ms.
  EXPECT_EQ(pace_ball(real, clock, now), (FrameStep{false, now + std::chrono::milliseconds(200)}));
  FramePacer per_frame(1);
  // The clock still holds 1.2 s, but this pacer waits one frame period regardless.
  EXPECT_EQ(pace_ball(per_frame, clock, now), (FrameStep{true, now + kFramePeriod}));
}

}  // namespace
}  // namespace perudan::frontends
