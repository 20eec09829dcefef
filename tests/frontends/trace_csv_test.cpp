/*
 * Checks the CSV text of flight traces and the bounded store of their rows. Both are driven by the
 * same calls: readout_shown adds a row, ball_drawn marks it as drawn, flight_ended closes the
 * flight, and finish closes the run with any flight still open. TraceCsv hands its text to a
 * callback a flight at a time, while KeptTrace holds whole flights up to a number of rows and
 * drops the oldest first.
 */
#include "frontends/common/trace_csv.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace perudan::frontends {
namespace {

// Only the time varies; infinity and NaN are there to pin how they are written, as inf and nan.
flight_log::Readout readout(float time) {
  return {time, 1.0f, -2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.5f};
}

class TraceCsvTest : public ::testing::Test {
 protected:
  // Declared before csv, whose callback appends here, so it is built first and destroyed last.
  std::vector<std::string> pieces;
  TraceCsv csv{[this](std::string_view text) { pieces.emplace_back(text); }};
};

TEST_F(TraceCsvTest, EachFlightIsHandedOverWhenItEndsWithTheHeaderFirst) {
  csv.readout_shown(readout(0.0f));
  csv.ball_drawn({0, 0, 4, 4});
  csv.readout_shown(readout(0.2f));  // ended the flight outside the area
  // Rows are held back until the flight ends, so two readouts have produced no piece yet.
  EXPECT_TRUE(pieces.empty());
  csv.flight_ended();
  // A single-instant Plot is a flight of its own.
  csv.readout_shown(readout(3.0f));
  csv.ball_drawn({0, 0, 4, 4});
  csv.flight_ended();
  // With no flight open, finish adds no third piece.
  csv.finish();
  // The header comes only with the first piece. The last column is 1 where a ball followed the
  // readout and 0 where none did.
  EXPECT_EQ(pieces, (std::vector<std::string>{"flight,t,x,y,vx,vy,v,drawn\n"
                                              "1,0.000000,1.000000,-2.000000,inf,nan,3.500000,1\n"
                                              "1,0.200000,1.000000,-2.000000,inf,nan,3.500000,0\n",
                                              "2,3.000000,1.000000,-2.000000,inf,nan,3.500000,1\n"}));
}

TEST_F(TraceCsvTest, FinishHandsOverTheFlightInProgress) {
  csv.readout_shown(readout(0.0f));
  csv.ball_drawn({0, 0, 4, 4});
  csv.readout_shown(readout(0.2f));  // a fault before its ball
  csv.finish();
  EXPECT_EQ(pieces, (std::vector<std::string>{"flight,t,x,y,vx,vy,v,drawn\n"
                                              "1,0.000000,1.000000,-2.000000,inf,nan,3.500000,1\n"
                                              "1,0.200000,1.000000,-2.000000,inf,nan,3.500000,0\n"}));
}

TEST_F(TraceCsvTest, ARunWithoutAnInstantWritesNothing) {
  // Not even the header is handed over.
  csv.finish();
  EXPECT_TRUE(pieces.empty());
}

// Flights of the given numbers of instants, each ball drawn, into `trace`.
void fly(TraceRows& trace, std::initializer_list<int> flights) {
  for (const int instants : flights) {
    for (int i = 0; i < instants; ++i) {
      trace.readout_shown(readout(static_cast<float>(i)));
      trace.ball_drawn({0, 0, 4, 4});
    }
    trace.flight_ended();
  }
}

// Each ended row's flight number, in order.
std::vector<int> flight_numbers(const TraceRows& trace) {
  std::vector<int> numbers;
  for (const TraceRow& row : trace.ended()) numbers.push_back(row.flight);
  return numbers;
}

TEST(KeptTraceTest, TheOldestFlightsAreDroppedWholeAndCounted) {
  struct Case {
    const char* name;
    std::initializer_list<int> flights;
    std::vector<int> kept;  // the flight of each kept row
    int dropped;
  };
  // The bound is 6 rows. Flights of 1, 1, 1 and 5 make 8 rows, so the first two go and 6 stay. For
  // 2, 9 and 1, the 9 rows can never fit: flight 1 goes, then flight 2 itself, and flight 3 is
  // kept under its own number.
  const Case cases[] = {
      {"within the bound", {2, 3}, {1, 1, 2, 2, 2}, 0},
      {"exactly the bound", {2, 3, 1}, {1, 1, 2, 2, 2, 3}, 0},
      {"one over: the oldest goes", {2, 3, 2}, {2, 2, 2, 3, 3}, 1},
      {"a long one drops several", {1, 1, 1, 5}, {3, 4, 4, 4, 4, 4}, 2},
      {"a flight longer than the bound goes, the older ones before it", {2, 9, 1}, {3}, 2},
  };
  for (const Case& c : cases) {
    KeptTrace trace(6);
    fly(trace, c.flights);
    EXPECT_EQ(flight_numbers(trace), c.kept) << c.name;
    EXPECT_EQ(trace.dropped_flights(), c.dropped) << c.name;
    // Each flight counts once, as kept or as dropped.
    EXPECT_EQ(trace.kept_flights() + trace.dropped_flights(), static_cast<int>(c.flights.size())) << c.name;
  }
}

TEST(KeptTraceTest, ARunEndedInsideAFlightPastTheBoundCountsItDropped) {
  KeptTrace trace(2);
  fly(trace, {1});
  for (int i = 0; i < 3; ++i) {
    trace.readout_shown(readout(static_cast<float>(i)));
    trace.ball_drawn({0, 0, 4, 4});
  }
  // The open flight has 3 rows against a bound of 2, so closing it drops flight 1 and then the
  // flight itself.
  trace.finish();
  EXPECT_TRUE(trace.ended().empty());
  EXPECT_EQ(trace.dropped_flights(), 2);
  EXPECT_EQ(trace.kept_flights(), 0);
}

TEST(KeptTraceTest, ARunEndedInsideAFlightKeepsItsRows) {
  KeptTrace trace(6);
  fly(trace, {2});
  trace.readout_shown(readout(0.0f));
  // One readout without a ball is enough to make a second flight.
  trace.finish();
  EXPECT_EQ(flight_numbers(trace), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(trace.kept_flights(), 2);
}

}  // namespace
}  // namespace perudan::frontends
