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

namespace perudan::simulation {

using console::printf;
using console::_settextposition;
using graphics::_clearscreen;
using graphics::_GCLEARSCREEN;
using namespace machine::literals;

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
  _clearscreen(_GCLEARSCREEN);
  _settextposition(1, 2);
  if (argc == 3) {
    printf("あなたの User ID は %s 、 Passwordは %sです\n"_sj, argv[1], mask_of(argv[2]));
    printf("ご利用ありがとうございました。\n"_sj);
  } else {
    printf("ご利用ありがとうございました\n\n"_sj);
    printf("御感想等のメールをお待ちしてます"_sj);
  }
}

}  // namespace perudan::simulation
