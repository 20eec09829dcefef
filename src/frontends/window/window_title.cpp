#include "frontends/window/window_title.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace perudan::frontends {

void set_window_title(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  char* text = const_cast<char*>(title.c_str());
  XTextProperty property;
  // Success, or a count of characters the encoding could not hold: then
  // SDL's WM_NAME stays.
  if (Xutf8TextListToTextProperty(info.info.x11.display, &text, 1, XStdICCTextStyle, &property) != Success) return;
  XSetWMName(info.info.x11.display, info.info.x11.window, &property);
  XFree(property.value);
  XFlush(info.info.x11.display);
}

}  // namespace perudan::frontends
