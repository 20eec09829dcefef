#include "platform/services/number_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace perudan::console {
namespace {

TEST(ScanNumberTest, TakesTheLongestNumberPrefix) {
  struct Case {
    std::string text;
    std::size_t length;
    bool has_digit;
  } cases[] = {
      {"12.5\n", 4, true},
      {"abc\n", 0, false},
      {"-\n", 1, false},  // a lone sign is taken though it is no number
      {"+-5", 1, false},
      {".5", 2, true},
      {"5.", 2, true},
      {".", 1, false},
      {".e5", 1, false},  // no exponent before a digit
      {"5-3", 1, true},
      {"1e5x", 3, true},
      {"1E+05 ", 5, true},
      {"1.e-7", 5, true},
      {"1e", 2, true},  // the e is taken even with no digits after it
      {"1e+", 3, true},
      {"1e5.5", 3, true},
      {"  5", 0, false},  // white space is the caller's to skip
      {std::string(70, '7'), 64, true},
      {"-" + std::string(70, '0'), 64, true},
  };
  for (const Case& c : cases) {
    const NumberScan scan = scan_number(c.text);
    EXPECT_EQ(scan.length, c.length) << c.text;
    EXPECT_EQ(scan.has_digit, c.has_digit) << c.text;
  }
}

}  // namespace
}  // namespace perudan::console
