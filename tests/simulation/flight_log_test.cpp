// The Plot's reports of what it shows: one readout per instant with the
// values as the screen prints them at that moment, a ball report for each
// ball drawn, and the end of each flight; the Result screen's report of
// the values it shows.
#include "platform/services/flight_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/text_plane.h"
#include "platform/services/extended.h"
#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

// Records the reports as "readout ...", "ball", "end" and "result ...",
// and checks each readout against the live readout on the text plane, and
// each result against the Result screen.
class Recorder : public flight_log::Listener {
 public:
  explicit Recorder(const machine::Machine& machine) : machine_(machine) {}

  void readout_shown(const flight_log::Readout& values) override {
    reports.push_back("readout " + flight_log::as_printed(values[0]));
    if (!compare_with_screen) return;
    std::string shown;
    for (int row = 3; row <= 7; ++row) shown += machine::text_row_utf8(machine_, row - 1) + "\n";
    static const std::regex number(R"(-?(\d+\.\d{6}|inf|nan))");
    std::vector<std::string> on_screen;
    for (std::sregex_iterator i(shown.begin(), shown.end(), number), end; i != end; ++i) on_screen.push_back(i->str());
    std::vector<std::string> reported;
    for (const float value : values) reported.push_back(flight_log::as_printed(value));
    EXPECT_EQ(on_screen, reported);
  }
  void ball_drawn(const flight_log::Ball&) override { reports.emplace_back("ball"); }
  void flight_ended() override { reports.emplace_back("end"); }
  void result_shown(const flight_log::Result& r) override {
    static const char* const kModes[] = {"", "High", "Middle", "Slow"};
    const std::string interval = r.interval_mode == 0 ? flight_log::as_printed(r.interval) : kModes[r.interval_mode];
    const std::string reported = flight_log::as_printed(r.angle) + " " + flight_log::as_printed(r.speed) + " " +
                                 interval + " " + flight_log::as_printed(r.top_time) + " " +
                                 flight_log::as_printed(r.top_height) + " " + flight_log::as_printed(r.zero_time) + " " +
                                 flight_log::as_printed(r.zero_distance);
    reports.push_back("result " + reported);
    // The last number or mode's name of each of the rows that show them.
    static const std::regex value(R"((-?(\d+\.\d{6}|inf|nan)|High|Middle|Slow))");
    std::string shown;
    for (const int row : {22, 23, 24, 8, 10, 14, 15}) {
      const std::string text = machine::text_row_utf8(machine_, row - 1);
      std::string last;
      for (std::sregex_iterator i(text.begin(), text.end(), value), end; i != end; ++i) last = i->str();
      shown += (shown.empty() ? "" : " ") + last;
    }
    EXPECT_EQ(shown, reported);
  }

  std::vector<std::string> reports;
  // Values wider than the screen's lines run on into the next line.
  bool compare_with_screen = true;

 private:
  const machine::Machine& machine_;
};

class FlightLogTest : public StageTest {
 protected:
  Recorder recorder{machine};
  flight_log::ScopedListener listening{recorder};
};

TEST_F(FlightLogTest, TheDefaultFlightReportsEachInstantAsShown) {
  run(plot);
  ASSERT_EQ(recorder.reports.size(), 48u + 47u + 1u);
  for (std::size_t ball = 0; ball < 47; ++ball) EXPECT_EQ(recorder.reports[2 * ball + 1], "ball") << ball;
  EXPECT_EQ(recorder.reports[0], "readout 0.000000");
  // The instant below the area is shown and reported, its ball not drawn.
  EXPECT_EQ(recorder.reports[94], "readout 9.399996");
  EXPECT_EQ(recorder.reports[95], "end");
}

TEST_F(FlightLogTest, ASingleInstantIsAFlightOfOneReadout) {
  s.jiyuu_time = s.jiyuu_time_max = 3;
  run(plot);
  EXPECT_EQ(recorder.reports, (std::vector<std::string>{"readout 3.000000", "ball", "end"}));
  s.jiyuu_time = s.jiyuu_time_max = -1;  // below row 310: no ball
  recorder.reports.clear();
  run(plot);
  EXPECT_EQ(recorder.reports, (std::vector<std::string>{"readout -1.000000", "end"}));
}

TEST_F(FlightLogTest, AFaultInTheBallsConversionLeavesItsReadoutWithoutABall) {
  // Leftwards at 1e18 m/s the column passes -2^63 at 9.4 s, while the
  // ball is inside the area: the conversion is an invalid operation.
  s.jiyuu_speed_0 = 1e18f;
  s.jiyuu_kakudo = 180;
  recorder.compare_with_screen = false;
  int status = 0;
  try {
    plot(s);
  } catch (const machine::RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 129);
  ASSERT_EQ(recorder.reports.size(), 2 * 47 + 1u);  // 47 balls, from 0 to 9.2 s
  EXPECT_EQ(std::vector<std::string>(recorder.reports.end() - 3, recorder.reports.end()),
            (std::vector<std::string>{"readout 9.199996", "ball", "readout 9.399996"}));
}

// Whatever the settings, the Result screen reports what it shows, every
// time it is shown.
TEST_F(FlightLogTest, TheResultScreenReportsTheValuesItShows) {
  struct Case {
    float speed, angle;
    std::int16_t mode;
    double interval;
    std::int16_t centre;
  };
  for (const Case& c : {Case{50, 60, 0, 0.2, 3}, Case{80, 30, 1, 0.008, 2}, Case{-12.5f, 135, 2, 0.005, 1},
                        Case{3000, 45, 3, 0.003, 3}, Case{0, 90, 0, 0.31, 3}}) {
    s.jiyuu_speed_0 = c.speed;
    s.jiyuu_kakudo = c.angle;
    s.jiyuu_tmp_13 = c.mode;
    arith::store(s.jiyuu_zouka, arith::Ext(c.interval));
    s.jiyuu_tmp_3 = c.centre;
    recorder.compare_with_screen = false;
    run(plot);
    recorder.reports.clear();
    type("+");
    EXPECT_EQ(run(result_screen), Stage::kResultScreen);
    run(result_screen);
    ASSERT_EQ(recorder.reports.size(), 2u) << c.speed;
    EXPECT_TRUE(recorder.reports[0].starts_with("result ")) << recorder.reports[0];
  }
}

// Each report reaches the listeners in the order they began to listen.
TEST(FlightLogOrder, ListenersHearEachReportInTheOrderTheyCame) {
  class Named : public flight_log::Listener {
   public:
    Named(std::string name, std::string& heard) : name_(std::move(name)), heard_(heard) {}
    void readout_shown(const flight_log::Readout&) override { heard_ += name_; }
    void ball_drawn(const flight_log::Ball&) override { heard_ += name_; }
    void flight_ended() override { heard_ += name_; }

   private:
    std::string name_;
    std::string& heard_;
  };
  std::string heard;
  Named a("a", heard), b("b", heard), c("c", heard);
  flight_log::ScopedListener first(a), second(b), third(c);
  flight_log::readout_shown(0, 0, 0, 0, 0, 0);
  flight_log::ball_drawn({0, 0, 4, 4});
  flight_log::flight_ended();
  EXPECT_EQ(heard, "abcabcabc");
}

}  // namespace
}  // namespace perudan::simulation
