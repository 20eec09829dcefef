/*
 * Raises each listed floating-point fault after a partly printed line, catches the RunEnd that
 * comes out, and checks that its exit status and message agree with the rows left on the text
 * screen.
 */
#include "platform/services/fault.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/services/console.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "support/scripted_host.h"
#include "platform/machine/text_plane.h"

namespace perudan::arith {
namespace {

TEST(FaultTest, MessageAtTheCursorThenTheRunEnds) {
  struct Case {
    Fault fault;
    int status;
    std::string message;
    const char* code_row;
    const char* text_row;
  } cases[] = {
      {Fault::kInvalid, 129, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n",
       "run-time error M6101: MATH", "- floating-point error: invalid"},
      {Fault::kDivideByZero, 131, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n",
       "run-time error M6103: MATH", "- floating-point error: divide by 0"},
      {Fault::kOverflow, 132, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n",
       "run-time error M6104: MATH", "- floating-point error: overflow"},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case, so text and cursor left by one fault cannot shift the rows
    // expected of the next.
    machine::Machine machine;
    test_support::ScriptedHost host;
    machine::ScopedPlatform bind{machine, host};
    // Positions here count from 1 but text_row_utf8 counts from 0, so this text is on row 5 below;
    // the message's leading CR LF then puts its first line on row 6.
    console::_settextposition(6, 1);
    console::printf("t = 4.4");
    machine::RunEnd end;
    try {
      raise_fault(c.fault);
    } catch (const machine::RunEnd& caught) {
      end = caught;
    }
    EXPECT_EQ(end.status, c.status) << c.code_row;
    EXPECT_EQ(end.message, c.message);
    // The line break leaves the row it interrupted as it was.
    EXPECT_EQ(machine::text_row_utf8(machine, 5), "t = 4.4");
    EXPECT_EQ(machine::text_row_utf8(machine, 6), c.code_row);
    EXPECT_EQ(machine::text_row_utf8(machine, 7), c.text_row);
    EXPECT_EQ(machine::text_row_utf8(machine, 8), "");
  }
}

}  // namespace
}  // namespace perudan::arith
