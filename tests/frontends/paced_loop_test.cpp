#include "frontends/common/paced_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/flight_log.h"

namespace perudan::frontends {
namespace {

// Records what the loop asks of a front-end: "present", "wait" (with a
// deadline) or "wait-for-ever", "waiting" ("waiting-any" where any key
// will do), "done waiting", "paused" and "going on". Its input is a key
// queued at the wait numbered `key_at_wait`, and the host keys of
// `host_keys_at`: at the wait numbered by the key, 'P' for F8 and 'S' for
// F7.
class RecordingFrontend : public PacedFrontend {
 public:
  RecordingFrontend(int pace, std::optional<PacerClock::duration> poll_wait, bool real_time = false)
      : PacedFrontend(options(pace, real_time), poll_wait) {}

  void finish(machine::Machine&) override {}
  using PacedFrontend::fast_forward;
  using PacedFrontend::fast_forwarding;
  using PacedFrontend::paused;
  using PacedFrontend::step;
  using PacedFrontend::toggle_pause;

  std::string calls;
  int key_at_wait = 0;
  std::map<int, std::string> host_keys_at;
  std::optional<PacerClock::time_point> last_deadline;
  PacerClock::duration wait_for_ever_takes{};  // how long each wait without a deadline lasts

 private:
  static FrontendOptions options(int pace, bool real_time) {
    FrontendOptions o;
    o.pace = pace;
    o.pace_real = real_time;
    return o;
  }
  void present(machine::Machine&) override { calls += "present "; }
  bool wait_for_input(machine::Machine& machine, std::optional<PacerClock::time_point> deadline) override {
    calls += deadline ? "wait " : "wait-for-ever ";
    if (deadline) last_deadline = deadline;
    if (!deadline) std::this_thread::sleep_for(wait_for_ever_takes);
    if (++waits_ == key_at_wait) machine.keys.push_back('x');
    for (const char key : host_keys_at[waits_]) key == 'P' ? toggle_pause() : step();
    return false;
  }
  void waiting(bool now, bool any_key) override {
    calls += now ? (any_key ? "waiting-any " : "waiting ") : "done-waiting ";
  }
  void paused_changed(bool paused) override { calls += paused ? "paused " : "going-on "; }

  int waits_ = 0;
};

TEST(PacedLoop, APacedFlightPresentsAndWaitsOnlyAtTheEndOfEachFrame) {
  machine::Machine m;
  RecordingFrontend frontend(3, std::chrono::milliseconds(10));
  frontend.frame_done(m);
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "");
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls.substr(0, 13), "present wait ");  // then waits on until the frame's time
}

TEST(PacedLoop, AsFastAsPossibleLooksEverySixtyFourBalls) {
  machine::Machine m;
  RecordingFrontend frontend(0, std::chrono::milliseconds(10));
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "present wait ");
  frontend.calls.clear();
  for (int ball = 0; ball < 63; ++ball) frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "");
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "wait ");  // within the frame: nothing shown
}

TEST(PacedLoop, AWaitForAKeyEndsFastForwardAndPresentsFirst) {
  machine::Machine m;
  RecordingFrontend frontend(1, std::chrono::milliseconds(10));
  frontend.fast_forward(true);
  frontend.key_at_wait = 2;
  frontend.wait_for_key(m);
  EXPECT_FALSE(frontend.fast_forwarding());
  EXPECT_EQ(frontend.calls, "present waiting wait-for-ever wait-for-ever done-waiting ");
}

TEST(PacedLoop, KbhitWaitsUntilItsDeadlineOrAKey) {
  machine::Machine m;
  RecordingFrontend polling(1, std::chrono::milliseconds(10));
  polling.key_at_wait = 1;
  polling.poll_keys(m);
  EXPECT_EQ(polling.calls, "present wait ");
  // A page's kbhit waits for a key, as its wait for a key does, where any
  // key will do.
  machine::Machine page_machine;
  RecordingFrontend page(1, std::nullopt);
  page.key_at_wait = 1;
  page.poll_keys(page_machine);
  EXPECT_EQ(page.calls, "present waiting-any wait-for-ever done-waiting ");
}

// As fast as possible, so that each ball is one look at the input.
TEST(PacedLoop, F8HoldsTheFlightAfterTheBallOnScreenAndF7DrawsOneMore) {
  machine::Machine m;
  RecordingFrontend frontend(1, std::chrono::milliseconds(10));
  frontend.fast_forward(true);
  frontend.host_keys_at = {{1, "P"}, {2, "S"}, {4, "P"}};
  frontend.frame_done(m);
  // Held after the ball: shown, then waiting with no deadline until F7.
  EXPECT_EQ(frontend.calls, "present wait paused present wait-for-ever ");
  EXPECT_TRUE(frontend.paused());
  frontend.calls.clear();
  // The stepped ball is shown and held at once, until F8 goes on.
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "present wait-for-ever wait-for-ever going-on ");
  EXPECT_FALSE(frontend.paused());
  EXPECT_TRUE(m.keys.empty());
}

TEST(PacedLoop, KeysTypedWhileHeldStayQueuedAndAWaitForAKeyEndsTheHold) {
  machine::Machine m;
  RecordingFrontend frontend(1, std::chrono::milliseconds(10));
  frontend.fast_forward(true);
  frontend.host_keys_at = {{1, "P"}, {3, "P"}};
  frontend.key_at_wait = 2;
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "present wait paused present wait-for-ever wait-for-ever going-on ");
  EXPECT_EQ(m.keys.size(), 1u);  // for the program, after the flight
  // Held again, and the flight's last ball leads to a wait for a key:
  // the hold ends with the flight.
  frontend.toggle_pause();
  EXPECT_TRUE(frontend.paused());
  frontend.calls.clear();
  frontend.wait_for_key(m);
  EXPECT_EQ(frontend.calls, "going-on present waiting done-waiting ");
}

TEST(PacedLoop, OutsideAFlightF8AndF7DoNothing) {
  machine::Machine m;
  RecordingFrontend frontend(1, std::chrono::milliseconds(10));
  frontend.toggle_pause();  // before the first ball
  EXPECT_FALSE(frontend.paused());
  frontend.host_keys_at = {{1, "P"}, {2, "S"}};
  frontend.key_at_wait = 2;
  frontend.wait_for_key(m);  // the Result screen's wait
  EXPECT_FALSE(frontend.paused());
  EXPECT_EQ(frontend.calls, "present waiting wait-for-ever wait-for-ever done-waiting ");
  // And F7 in a flight that is not held draws no extra ball later.
  frontend.step();
  frontend.calls.clear();
  frontend.fast_forward(true);
  frontend.host_keys_at = {{3, "P"}, {4, "P"}};
  frontend.frame_done(m);
  EXPECT_EQ(frontend.calls, "present wait paused present wait-for-ever going-on ");
}

// In real time the held time is no part of the flight's: the first ball
// after it waits its own interval (0.2 s) from the moment the flight goes
// on, not from when it was held.
TEST(PacedLoop, RealPaceKeepsTheFlightsTimeWhileHeld) {
  machine::Machine m;
  RecordingFrontend frontend(1, std::chrono::milliseconds(10), /*real_time=*/true);
  frontend.host_keys_at = {{1, "P"}, {2, "P"}};
  frontend.wait_for_ever_takes = std::chrono::milliseconds(300);
  flight_log::readout_shown(0.0f, 0, 0, 0, 0, 0);
  frontend.frame_done(m);  // F8 at once, held 0.3 s
  const PacerClock::time_point went_on = PacerClock::now();
  flight_log::readout_shown(0.2f, 0, 0, 0, 0, 0);
  frontend.last_deadline.reset();
  frontend.frame_done(m);
  ASSERT_TRUE(frontend.last_deadline);
  // The ball of 0.2 s waits until 0.2 s after the flight went on (less the
  // float's 3 ns below 0.2).
  EXPECT_GE(*frontend.last_deadline, went_on + std::chrono::milliseconds(199));
  EXPECT_LE(*frontend.last_deadline, PacerClock::now() + std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace perudan::frontends
