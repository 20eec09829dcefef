#include "frontends/terminal/terminal_addressing.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "frontends/common/quoted.h"

namespace perudan::frontends {

bool terminal_can_address(const char* term, std::string* error) {
  if (term == nullptr || *term == '\0') {
    *error = "perudan: TERM is not set, so the terminal cannot be drawn on; set it or use --ui=headless";
    return false;
  }
  int status = 0;
  TERMINAL* entry = nullptr;
  // The entry is read into a terminal of its own and dropped again: nothing
  // else here uses terminfo, and the output is never touched.
  TERMINAL* previous = cur_term;
  const bool found = ::setupterm(term, STDOUT_FILENO, &status) == OK;
  if (found) entry = cur_term;
  const char* cup = found ? ::tigetstr("cup") : nullptr;
  const bool addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  if (entry != nullptr) ::del_curterm(entry);
  ::set_curterm(previous);
  if (addressing) return true;
  *error = "perudan: the terminal TERM=" + quoted(term) +
           (found ? " cannot place the cursor" : " is not known here") + ", so it cannot be drawn on; use --ui=headless";
  return false;
}

}  // namespace perudan::frontends
