#include "platform/machine/keyboard.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"

namespace perudan::machine {
namespace {

TEST(KeyboardTest, TypedKeysQueueInOrder) {
  Machine m;
  m.keys = {'x'};
  type_keys(m, "1\r\x1b\b");
  EXPECT_EQ(m.keys, (std::deque<std::uint8_t>{'x', '1', 13, 27, 8}));
}

// Ctrl-C interrupts: the keys ahead of it, queued or typed with it, are
// never read.
TEST(KeyboardTest, ATypedBreakEndsTheRunAtOnce) {
  Machine m;
  m.keys = {'x'};
  try {
    type_keys(m, "1\x03");
    FAIL() << "the run went on";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, kStatusBreak);
    EXPECT_EQ(end.message, "");
  }
  EXPECT_EQ(m.keys, (std::deque<std::uint8_t>{'x'}));
}

}  // namespace
}  // namespace perudan::machine
