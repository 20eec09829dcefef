#include "frontends/common/paced_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace perudan::frontends {
namespace {

// Records what the loop asks of a front-end: "present", "wait" (with a
// deadline) or "wait-for-ever", "waiting" ("waiting-any" where any key
// will do) and "done waiting". Its input
// is a key queued at the wait numbered `key_at_wait`.
class RecordingFrontend : public PacedFrontend {
 public:
  RecordingFrontend(int pace, std::optional<PacerClock::duration> poll_wait)
      : PacedFrontend(options(pace), poll_wait) {}

  void finish(machine::Machine&) override {}
  using PacedFrontend::fast_forward;
  using PacedFrontend::fast_forwarding;

  std::string calls;
  int key_at_wait = 0;

 private:
  static FrontendOptions options(int pace) {
    FrontendOptions o;
    o.pace = pace;
    return o;
  }
  void present(machine::Machine&) override { calls += "present "; }
  bool wait_for_input(machine::Machine& machine, std::optional<PacerClock::time_point> deadline) override {
    calls += deadline ? "wait " : "wait-for-ever ";
    if (++waits_ == key_at_wait) machine.keys.push_back('x');
    return false;
  }
  void waiting(bool now, bool any_key) override {
    calls += now ? (any_key ? "waiting-any " : "waiting ") : "done-waiting ";
  }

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

}  // namespace
}  // namespace perudan::frontends
