// The Centre-line sub-menu: where the horizontal axis lies (upper, middle,
// lower). Every key it reads lands in jiyuu_tmp_9, so the Result screen
// re-plots on its next entry whether or not the line was changed.
#include <cstdint>
#include <string>

#include "platform/services/console.h"
#include "platform/machine/sjis.h"
#include "simulation/keys.h"
#include "simulation/stages.h"

namespace perudan::simulation {

using console::getch;
using console::printf;
using console::_settextposition;
using namespace machine::literals;

namespace {

// The blanks stay outside the reverse attribute on either side.
void print_choice(const State& s, std::int16_t choice, const std::string& name) {
  if (choice == s.jiyuu_tmp_8) {
    printf("  \x1b[7m");
  } else {
    printf("\x1b[0m  ");
  }
  printf(name);
}

}  // namespace

Stage centre_line_menu(State& s) {
  s.jiyuu_tmp_8 = s.jiyuu_tmp_3;
  // Printed over itself each pass: every line keeps its width.
  for (;;) {
    if (s.jiyuu_tmp_8 > 3) s.jiyuu_tmp_8 -= 3;
    _settextposition(22, 60);
    if (s.jiyuu_tmp_3 == 1) printf("Now  上段"_sj);
    if (s.jiyuu_tmp_3 == 2) printf("Now  中段"_sj);
    if (s.jiyuu_tmp_3 == 3) printf("Now  下段"_sj);
    _settextposition(23, 50);
    printf("New");
    _settextposition(24, 52);
    print_choice(s, 1, "上段"_sj);
    print_choice(s, 2, "中段"_sj);
    print_choice(s, 3, "下段"_sj);
    printf("\x1b[0m");

    s.jiyuu_tmp_9 = getch();
    if (s.jiyuu_tmp_9 == kSpace) ++s.jiyuu_tmp_8;
    if (s.jiyuu_tmp_9 == kReturn) s.jiyuu_tmp_3 = s.jiyuu_tmp_8;
    if (s.jiyuu_tmp_9 == kEsc) return Stage::kSettingsMenu;
  }
}

}  // namespace perudan::simulation
