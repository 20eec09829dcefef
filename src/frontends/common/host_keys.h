// Keys that belong to the machine perudan runs on, not to the program:
// the window and terminal front-ends act on them and never queue them. All
// are function keys, which the program's keyboard gives it nothing for
// (unlike Tab, which the title screen takes as any key and a value prompt
// as a blank between numbers).
#pragma once

namespace perudan::frontends {

enum class HostKey {
  kPause,        // F8: the flight held after the ball on screen, or going on
  kStep,         // F7: while held, one more ball
  kFastForward,  // F9: the current flight unpaced (held in the window, toggled in the terminal)
  kFullscreen,   // F11 or Alt+Return, window only
  kScreenshot,   // F12: the screen as shown into a new PNG file
};

}  // namespace perudan::frontends
