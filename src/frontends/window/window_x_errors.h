// X errors that must not end the run. SDL wakes its own wait for events
// by sending an event to the window over a second connection to the X
// server; the server may take that request after the window's destruction
// on the first one (a window closed just after a key), and Xlib's default
// handler would then end the process with status 1. Such a BadWindow is
// ignored; every other error goes to the handler that was there before.
#pragma once

namespace perudan::frontends {

// Once SDL's X11 driver is up (it installs its own handler at start).
void ignore_late_wakeup_errors();

}  // namespace perudan::frontends
