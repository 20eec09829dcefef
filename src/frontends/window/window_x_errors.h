// X errors that must not end the run. SDL wakes its own wait for events
// by sending an event to the window over a second connection to the X
// server; the server may take that request after the window's destruction
// on the first one (a window closed just after a key), and Xlib's default
// handler would then end the process with status 1. Such a BadWindow is
// ignored; every other error goes to the handler that was there before.
#pragma once

namespace perudan::frontends {

// Before SDL starts: its X11 driver keeps the handler it finds, passes
// it every error its own handler sees, and puts it back before it closes
// its connections, which is when a late error most often arrives. (Set
// after SDL, the two handlers would pass errors to each other for ever.)
void ignore_late_wakeup_errors();

}  // namespace perudan::frontends
