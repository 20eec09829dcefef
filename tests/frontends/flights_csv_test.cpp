#include "frontends/common/flights_csv.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace perudan::frontends {
namespace {

flight_log::Result result(float speed, int mode, float interval) {
  return {60.0f, speed, mode, interval, 4.418496f, std::numeric_limits<float>::infinity(), -8.5f,
          std::numeric_limits<float>::quiet_NaN(), 3};
}

class FlightsCsvTest : public ::testing::Test {
 protected:
  std::vector<std::string> pieces;
  FlightsCsv csv{[this](std::string_view text) { pieces.emplace_back(text); }};
};

// Each flight's first Result screen is its row, handed over at once; the
// screen shown again ("+", "-", the Settings menu) is the same flight.
TEST_F(FlightsCsvTest, OneRowPerFlightAtItsFirstResultScreen) {
  csv.flight_ended();
  csv.result_shown(result(50.0f, 0, 0.2f));
  csv.result_shown(result(50.0f, 0, 0.21f));
  csv.flight_ended();
  csv.result_shown(result(80.0f, 1, 0.008f));
  csv.flight_ended();
  csv.result_shown(result(80.0f, 2, 0.005f));
  csv.flight_ended();
  csv.result_shown(result(80.0f, 3, 0.003f));
  csv.finish();
  EXPECT_EQ(pieces, (std::vector<std::string>{"flight,angle,speed,interval,top_t,top_y,zero_t,zero_x\n"
                                              "1,60.000000,50.000000,0.200000,4.418496,inf,-8.500000,nan\n",
                                              "2,60.000000,80.000000,high,4.418496,inf,-8.500000,nan\n",
                                              "3,60.000000,80.000000,middle,4.418496,inf,-8.500000,nan\n",
                                              "4,60.000000,80.000000,slow,4.418496,inf,-8.500000,nan\n"}));
}

// A flight whose run ended inside it (a fault, a break) never showed its
// Result screen: no row, and none before the first flight.
TEST_F(FlightsCsvTest, NoRowWithoutAResultScreenAfterAFlight) {
  csv.result_shown(result(50.0f, 0, 0.2f));
  csv.readout_shown({});
  csv.ball_drawn({0, 0, 4, 4});
  csv.finish();
  EXPECT_TRUE(pieces.empty());
  EXPECT_TRUE(csv.rows().empty());
}

}  // namespace
}  // namespace perudan::frontends
