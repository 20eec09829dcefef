// The title screen: a yellow frame, the name, the version and a prompt,
// left with any key, which is read and not acted on.
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "simulation/stages.h"
#include "simulation/texts.h"

namespace perudan::simulation {

using console::getch;
using console::kbhit;
using console::_settextposition;
using graphics::_lineto;
using graphics::_moveto;
using graphics::_setcolor;

void title_screen(State&) {
  _setcolor(6);
  _moveto(170, 80);
  _lineto(500, 80);
  _lineto(500, 260);
  _lineto(170, 260);
  _lineto(170, 80);
  _setcolor(7);
  const Texts& t = texts();
  print_at(t[TextId::kTitleName]);
  print_at(t[TextId::kTitleVersion]);
  print_at(t[TextId::kTitlePrompt]);
  // Row 28 is clamped to 25: the cursor waits below the prompt.
  while (!kbhit()) _settextposition(28, 2);
  getch();
}

}  // namespace perudan::simulation
