/*
 * Calls sin, cos and sqrt over a table of arguments and checks two things for each: the returned
 * double down to its last bit, and what the call leaves on the text screen. Every case gets a
 * fresh machine and scripted host, so a report printed for one can't be taken for another's. An
 * argument the function refuses must give 0 and a one-line report; the rest must leave the text
 * row blank and the cursor where it was.
 */
#include "platform/services/math_library.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "support/scripted_host.h"
#include "platform/machine/text_plane.h"

namespace perudan::arith {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reference results are the correctly rounded values, worked out at 300
// bits; a report stands on its own row, the cursor left at the start of
// the next.
TEST(MathLibraryTest, ResultsAndReports) {
  struct Case {
    const char* what;
    double (*function)(double);
    double argument;
    double expected;
    const char* report;
  } cases[] = {
      {"sin at 2^31", sin, 0x1p31, -0x1.f14f913e9af98p-1, ""},
      {"sin just above 2^31", sin, 0x1.0000000000001p31, 0, "sin: TLOSS error"},
      {"sin of -inf", sin, -kInf, 0, "sin: TLOSS error"},
      {"sin of 1", sin, 1, 0x1.aed548f090ceep-1, ""},
      // Float arguments whose result glibc gives one place out.
      {"sin of 0x1.87125ap-1", sin, 0x1.87125ap-1, 0x1.6223ce4182a79p-1, ""},
      {"sin of 0x1.a1d34p+2", sin, 0x1.a1d34p+2, 0x1.f16aecf1a7589p-3, ""},
      {"cos of 0x1.16b1c8p+3", cos, 0x1.16b1c8p+3, -0x1.826a0e017f7c3p-1, ""},
      {"cos of 0x1.a24fb4p+7", cos, 0x1.a24fb4p+7, -0x1.e655bf5c6cf4dp-3, ""},
      {"sin of a multiple of pi/2 in double", sin, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, ""},
      {"cos next to pi/2", cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, ""},
      {"sin of 2^-27", sin, 0x1p-27, 0x1p-27, ""},
      {"sin below 2^-27 is x", sin, -0x1.fffffep-28, -0x1.fffffep-28, ""},
      {"cos below 2^-27 is 1", cos, 0x1.fffffep-28, 1, ""},
      {"sin of -0", sin, -0.0, -0.0, ""},
      {"cos of a NaN", cos, kNaN, kNaN, ""},
      {"cos at -2^31", cos, -0x1p31, 0x1.e70c2d5131e55p-3, ""},
      {"cos just below -2^31", cos, -0x1.0000000000001p31, 0, "cos: TLOSS error"},
      {"cos of inf", cos, kInf, 0, "cos: TLOSS error"},
      {"sqrt of 2", sqrt, 2, 0x1.6a09e667f3bcdp+0, ""},
      {"sqrt of negative zero", sqrt, -0.0, -0.0, ""},
      {"sqrt of inf", sqrt, kInf, kInf, ""},
      {"sqrt of -1e-300", sqrt, -1e-300, 0, "sqrt: DOMAIN error"},
      {"sqrt of -inf", sqrt, -kInf, 0, "sqrt: DOMAIN error"},
  };
  for (const Case& c : cases) {
    machine::Machine machine;
    test_support::ScriptedHost host;
    // The functions take just a double, so this binding is what ties their reports to the machine
    // checked below.
    machine::ScopedPlatform bind{machine, host};
    machine.cursor_row = 9;
    // Bit patterns are compared because == would accept 0.0 where -0.0 is due and would fail for a
    // NaN even when the result is right.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.function(c.argument)), std::bit_cast<std::uint64_t>(c.expected))
        << c.what;
    EXPECT_EQ(machine::text_row_utf8(machine, 9), c.report) << c.what;
    // An empty report starts with its terminating zero, so the cursor must still be on row 9;
    // "sin: TLOSS error" starts with a letter, so it must be on row 10.
    EXPECT_EQ(machine.cursor_row, *c.report ? 10 : 9) << c.what;
    EXPECT_EQ(machine.cursor_column, 0) << c.what;
  }
}

}  // namespace
}  // namespace perudan::arith
