// The farewell: both planes cleared, then the thanks, naming the user in
// the two-argument mode. The screen is left as it is when the run ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/machine/sjis.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace perudan::simulation {

using console::printf;
using graphics::_clearscreen;
using graphics::_GCLEARSCREEN;

namespace {

// One asterisk per Shift-JIS character: a double-byte character is one.
std::string mask_of(std::string_view password) {
  std::string stars;
  for (std::size_t i = 0; i < password.size(); ++i) {
    if (machine::is_sjis_lead(static_cast<std::uint8_t>(password[i])) && i + 1 < password.size()) ++i;
    stars += '*';
  }
  return stars;
}

}  // namespace

void farewell(std::int16_t argc, char** argv) {
  const Texts& t = texts();
  _clearscreen(_GCLEARSCREEN);
  move_to(t[TextId::kFarewell]);
  if (argc == 3) {
    printf(t[TextId::kFarewellUser].text, argv[1], mask_of(argv[2]));
    printf(t[TextId::kFarewellUserThanks].text);
  } else {
    printf(t[TextId::kFarewellThanks].text);
    printf(t[TextId::kFarewellComments].text);
  }
}

}  // namespace perudan::simulation
