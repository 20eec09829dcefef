#include "frontends/common/trace_csv.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace perudan::frontends {
namespace {

flight_log::Readout readout(float time) {
  return {time, 1.0f, -2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.5f};
}

class TraceCsvTest : public ::testing::Test {
 protected:
  std::vector<std::string> pieces;
  TraceCsv csv{[this](std::string_view text) { pieces.emplace_back(text); }};
};

TEST_F(TraceCsvTest, EachFlightIsHandedOverWhenItEndsWithTheHeaderFirst) {
  csv.readout_shown(readout(0.0f));
  csv.ball_drawn({0, 0, 4, 4});
  csv.readout_shown(readout(0.2f));  // ended the flight outside the area
  EXPECT_TRUE(pieces.empty());
  csv.flight_ended();
  // A single-instant Plot is a flight of its own.
  csv.readout_shown(readout(3.0f));
  csv.ball_drawn({0, 0, 4, 4});
  csv.flight_ended();
  csv.finish();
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
  csv.finish();
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace perudan::frontends
