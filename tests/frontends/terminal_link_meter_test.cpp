#include <gtest/gtest.h>

#include <chrono>

#include "frontends/common/frame_pacer.h"
#include "frontends/terminal/link_meter.h"

namespace perudan::frontends {
namespace {

using std::chrono::milliseconds;
const LinkMeter::Clock::time_point kStart{std::chrono::seconds(100)};

// A terminal that takes every frame at once never holds one back.
TEST(LinkMeterTest, AKeepingUpTerminalGetsEveryFrame) {
  LinkMeter meter;
  for (int frame = 0; frame < 600; ++frame) {
    const auto now = kStart + frame * kFramePeriod;
    EXPECT_FALSE(meter.behind(now)) << frame;
    meter.sent(3000, 0, {}, now);
  }
  EXPECT_EQ(meter.rate(), 0);
}

// A refused write waited as long as the link needed: the frames after it
// wait as long again; a second refusal measures the rate from the bytes
// written between the two, and the frames then go slower than that.
TEST(LinkMeterTest, ARefusalHoldsFramesBackAndMeasuresTheRate) {
  LinkMeter meter;
  meter.sent(3000, 1000, milliseconds(800), kStart);
  EXPECT_TRUE(meter.behind(kStart + milliseconds(790)));
  EXPECT_FALSE(meter.behind(kStart + milliseconds(810)));
  // 20,000 bytes in the second between the refusals: 20,000 a second.
  for (int i = 1; i <= 5; ++i) meter.sent(4000, i == 5 ? 1000 : 0, i == 5 ? milliseconds(100) : milliseconds(0),
                                          kStart + i * milliseconds(200));
  EXPECT_DOUBLE_EQ(meter.rate(), 20000);
  const auto second = kStart + milliseconds(1000);
  EXPECT_TRUE(meter.behind(second + milliseconds(95)));
  // A frame of 3,000 bytes then keeps the link for 3,000 / (0.75 x 20,000) s.
  meter.sent(3000, 0, {}, second + milliseconds(200));
  EXPECT_TRUE(meter.behind(second + milliseconds(200 + 200 - 17)));
  EXPECT_FALSE(meter.behind(second + milliseconds(200 + 200)));
}

// Refusals far apart measure nothing: the link may have idled between.
TEST(LinkMeterTest, RefusalsFarApartMeasureNoRate) {
  LinkMeter meter;
  meter.sent(3000, 1000, milliseconds(10), kStart);
  meter.sent(3000, 1000, milliseconds(10), kStart + std::chrono::seconds(30));
  EXPECT_EQ(meter.rate(), 0);
}

// A pause (a wait for a key) between two refusals: no rate from them.
TEST(LinkMeterTest, APauseStartsTheMeasureAfresh) {
  LinkMeter meter;
  meter.sent(3000, 1000, milliseconds(10), kStart);
  meter.pause();
  meter.sent(3000, 1000, milliseconds(10), kStart + std::chrono::seconds(3));
  EXPECT_EQ(meter.rate(), 0);
  meter.sent(3000, 1000, milliseconds(10), kStart + std::chrono::seconds(4));
  EXPECT_DOUBLE_EQ(meter.rate(), 3000);
}

// Where the terminal counts what it still holds, any of it holds a frame back.
TEST(LinkMeterTest, TheTerminalsOwnCountRules) {
  LinkMeter meter;
  meter.queued(0);
  EXPECT_FALSE(meter.behind(kStart));
  meter.queued(1200);
  EXPECT_TRUE(meter.behind(kStart));
  meter.queued(0);
  EXPECT_FALSE(meter.behind(kStart));
}

}  // namespace
}  // namespace perudan::frontends
