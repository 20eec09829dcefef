// The Centre-line sub-menu: where the horizontal axis lies (upper, middle,
// lower). Every key it reads lands in jiyuu_tmp_9, so the Result screen
// re-plots on its next entry whether or not the line was changed.
#include <cstdint>

#include "platform/services/console.h"
#include "simulation/keys.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace perudan::simulation {

using console::getch;
using console::printf;

namespace {

// The blanks stay outside the reverse attribute on either side.
void print_choice(const State& s, std::int16_t choice, const Text& name) {
  if (choice == s.jiyuu_tmp_8) {
    printf("  \x1b[7m");
  } else {
    printf("\x1b[0m  ");
  }
  printf(name.text.text());
}

}  // namespace

Stage centre_line_menu(State& s) {
  const Texts& t = texts();
  s.jiyuu_tmp_8 = s.jiyuu_tmp_3;
  // Printed over itself each pass: every line keeps its width.
  for (;;) {
    if (s.jiyuu_tmp_8 > 3) s.jiyuu_tmp_8 -= 3;
    move_to(t[TextId::kCentreNowUpper]);
    if (s.jiyuu_tmp_3 == 1) printf(t[TextId::kCentreNowUpper].text);
    if (s.jiyuu_tmp_3 == 2) printf(t[TextId::kCentreNowMiddle].text);
    if (s.jiyuu_tmp_3 == 3) printf(t[TextId::kCentreNowLower].text);
    print_at(t[TextId::kCentreNew]);
    move_to(t[TextId::kCentreChoices]);
    print_choice(s, 1, t[TextId::kCentreUpper]);
    print_choice(s, 2, t[TextId::kCentreMiddle]);
    print_choice(s, 3, t[TextId::kCentreLower]);
    printf("\x1b[0m");

    s.jiyuu_tmp_9 = getch();
    if (s.jiyuu_tmp_9 == kSpace) ++s.jiyuu_tmp_8;
    if (s.jiyuu_tmp_9 == kReturn) s.jiyuu_tmp_3 = s.jiyuu_tmp_8;
    if (s.jiyuu_tmp_9 == kEsc) return Stage::kSettingsMenu;
  }
}

}  // namespace perudan::simulation
