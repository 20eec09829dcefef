/*
 * Installs an Xlib error handler that drops one kind of error and passes the rest to the handler
 * it replaced.
 */
#include "frontends/window/window_x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace perudan::frontends {

namespace {

XErrorHandler previous_handler = nullptr;

int handle_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void ignore_late_wakeup_errors() {
  const XErrorHandler replaced = XSetErrorHandler(handle_error);
  // On a second call the replaced handler is handle_error itself; storing it would make it recurse
  // without end.
  if (replaced != handle_error) previous_handler = replaced;
}

}  // namespace perudan::frontends
