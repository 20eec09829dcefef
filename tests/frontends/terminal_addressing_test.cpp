/*
 * Checks which values of TERM are accepted for drawing with a placed cursor, and the exact message
 * that each refusal leaves.
 */
#include "frontends/terminal/terminal_addressing.h"

#include <gtest/gtest.h>

#include <string>

namespace perudan::frontends {
namespace {

TEST(TerminalAddressing, RefusesTerminalsThatCannotPlaceTheCursor) {
  const struct {
    const char* term;
    const char* error;  // null: accepted
  } cases[] = {
      {"xterm-256color", nullptr},
      {"vt100", nullptr},
      {"linux", nullptr},
      {nullptr, "perudan: TERM is not set, so the terminal cannot be drawn on; set it or use --ui=headless"},
      {"", "perudan: TERM is not set, so the terminal cannot be drawn on; set it or use --ui=headless"},
      {"dumb", "perudan: the terminal TERM='dumb' cannot place the cursor, so it cannot be drawn on; use --ui=headless"},
      {"no-such-terminal",
       "perudan: the terminal TERM='no-such-terminal' is not known here, so it cannot be drawn on; use --ui=headless"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(terminal_can_address(c.term, &error), c.error == nullptr) << (c.term ? c.term : "(unset)");
    EXPECT_EQ(error, c.error ? c.error : "") << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace perudan::frontends
