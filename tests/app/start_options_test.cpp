/*
 * Checks how choose_start_setting turns a name and a typed value into a field of StartSettings, or
 * refuses the value and says what is accepted. Intervals become either a mode or a number of key
 * presses, centre lines become numbers, and speed and angle are checked but kept as text. The
 * interval table goes through interval_keys(), which starts from fresh settings for each value,
 * while the other test reuses one object from call to call.
 */
#include "app/start_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace perudan::app {
namespace {

// The "+" (above 0) or "-" presses from the default 0.2 s that an interval
// in seconds stands for; none for one the keys cannot reach.
std::optional<int> interval_keys(const char* value) {
  simulation::StartSettings settings;
  std::string accepted;
  if (!choose_start_setting("interval", value, &settings, &accepted)) return std::nullopt;
  // Mode 0 is an interval counted in presses; a named one such as "slow" sets another mode.
  EXPECT_EQ(settings.interval_mode, 0) << value;
  return settings.interval_keys;
}

TEST(StartOptions, AnIntervalIsTheNearestStepTheKeysReach) {
  // A press is 0.01 s, so 0.2351 is 3.51 presses above 0.2 and becomes 4. The reachable steps run
  // from 0.01 (-19) to 5 (480), and a value that rounds to an end is still taken: 0.005 and 5.0049
  // are, 0.0049 and 5.005 are not.
  const struct {
    const char* value;
    std::optional<int> keys;
  } cases[] = {
      {"0.2", 0},     {"0.2049", 0},  {"0.2351", 4},   {"0.21", 1},     {"0.19", -1},  {"0.01", -19},
      {"0.005", -19}, {"1e-2", -19},  {"5", 480},      {"5.0049", 480}, {"4.99", 479}, {"0.0049", std::nullopt},
      {"5.005", std::nullopt},        {"0", std::nullopt},             {"-0.2", std::nullopt},
      {"1e400", std::nullopt},        {"0.2s", std::nullopt},          {"nan", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(interval_keys(c.value), c.keys) << c.value;
}

TEST(StartOptions, NamesAndNumbersAsTheProgramTakesThem) {
  simulation::StartSettings settings;
  std::string accepted;
  EXPECT_TRUE(choose_start_setting("interval", "slow", &settings, &accepted));
  EXPECT_EQ(settings.interval_mode, 3);
  EXPECT_TRUE(choose_start_setting("centre-line", "middle", &settings, &accepted));
  EXPECT_EQ(settings.centre_line, 2);
  EXPECT_FALSE(choose_start_setting("centre-line", "Middle", &settings, &accepted));
  // A refusal fills in the list of accepted names for the message.
  EXPECT_EQ(accepted, "upper, middle or lower");
  // The speed and angle stay as typed: the program stores them as its
  // prompt does.
  for (const char* typed : {"40", "-2.5", "+.5", "1e30", "1E-50", "0x1p3"}) {
    // Hexadecimal is refused although strtod would read it. 1E-50 is taken although it is too
    // small for a float.
    const bool taken = choose_start_setting("speed", typed, &settings, &accepted);
    EXPECT_EQ(taken, std::string(typed) != "0x1p3") << typed;
    if (taken) {
      EXPECT_EQ(settings.speed, typed);
    }
  }
  // 1e39 and -3.5e38 lie beyond the largest float, about 3.4028e38; 3.4e38 below is still inside.
  for (const char* refused : {"", ".", "-", "1e39", "-3.5e38", "40 ", "inf"})
    EXPECT_FALSE(choose_start_setting("angle", refused, &settings, &accepted)) << refused;
  EXPECT_TRUE(choose_start_setting("angle", "3.4e38", &settings, &accepted));
}

}  // namespace
}  // namespace perudan::app
