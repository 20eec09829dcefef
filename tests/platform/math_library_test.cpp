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
    machine::ScopedPlatform bind{machine, host};
    machine.cursor_row = 9;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.function(c.argument)), std::bit_cast<std::uint64_t>(c.expected))
        << c.what;
    EXPECT_EQ(machine::text_row_utf8(machine, 9), c.report) << c.what;
    EXPECT_EQ(machine.cursor_row, *c.report ? 10 : 9) << c.what;
    EXPECT_EQ(machine.cursor_column, 0) << c.what;
  }
}

}  // namespace
}  // namespace perudan::arith
