// The whole program driven by a key stream, as the headless front-end
// drives it. It ends by the farewell, at the end of the keys, on a break
// or with one of the floating-point faults (with its message), never
// otherwise; no flight outlasts its time limit; and the machine model is
// left in shape.
//
// Input: the first byte picks the command line (odd: user ID and
// password, no title screen) and the language (the other seven bits, in
// turn through kLanguages: bit 1 set is English); the rest are the keys.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "check.h"
#include "machine_invariants.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "support/scripted_host.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace {

using perudan::fuzz::check;
using perudan::machine::Machine;

// The longest flight: 100 s of flight time at the Slow interval of 0.003 s.
constexpr int kMaxBallsPerFlight = 33'400;
// Balls per input before the run is ended as if the keys had run out, so
// that a stream of many Slow flights stays within libFuzzer's timeout.
constexpr int kBallBudget = 40'000;

// A flight reads no keys, so the balls drawn while the key queue keeps
// its length are one flight.
class BudgetHost : public perudan::test_support::ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;

  void frame_done(Machine& machine) override {
    ScriptedHost::frame_done(machine);
    if (machine.keys.size() != keys_at_last_ball_) balls_in_flight_ = 0;
    keys_at_last_ball_ = machine.keys.size();
    check(++balls_in_flight_ <= kMaxBallsPerFlight, "a flight ends by its 100 s time limit");
    if (frames > kBallBudget) perudan::machine::end_run(0);
  }

 private:
  std::size_t keys_at_last_ball_ = SIZE_MAX;
  int balls_in_flight_ = 0;
};

// The fault statuses and the code each one's message names.
bool fault_message_matches(int status, const std::string& message) {
  const std::string_view code = status == 129 ? "M6101" : status == 131 ? "M6103" : "M6104";
  return message.starts_with(std::string("\r\nrun-time error ") + std::string(code) + ": MATH\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool two_arguments = data[0] & 1;
  const perudan::simulation::ScopedLanguage language(
      static_cast<perudan::simulation::Language>((data[0] >> 1) % perudan::simulation::kLanguageCount));
  char name[] = "perudan", user[] = "user", password[] = "****";
  char* argv[] = {name, user, password, nullptr};

  // One machine for the process, reset for each input: a new one would
  // take fresh pages every time (ASan holds freed memory back).
  static const auto fresh = std::make_unique<const Machine>();
  static const auto machine = std::make_unique<Machine>();
  *machine = *fresh;
  BudgetHost host(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  int status = 0;
  std::string message;
  {
    perudan::machine::ScopedPlatform bind(*machine, host);
    try {
      check(perudan::simulation::main(two_arguments ? 3 : 1, argv) == 0, "main returns 0 after the farewell");
    } catch (const perudan::machine::RunEnd& end) {
      status = end.status;
      message = end.message;
    }
  }
  switch (status) {
    case 0:
    case perudan::machine::kStatusBreak:
      check(message.empty(), "a normal end or a break has no message");
      break;
    case 129:
    case 131:
    case 132:
      check(fault_message_matches(status, message), "a fault's message names its code");
      break;
    default:
      check(false, "the run ends with 0, 129, 130, 131 or 132");
  }
  perudan::fuzz::check_text_plane(*machine);
  perudan::fuzz::check_line_buffer(*machine);
  perudan::fuzz::check_graphics_plane(*machine);
  return 0;
}
