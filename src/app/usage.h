// What --help and --version print.
#pragma once

#include <string_view>

namespace perudan::app {

// Carries its own line end, as the usage text below does, so it can be written out whole with
// nothing added.
inline constexpr std::string_view kVersionText = "perudan 1.0.0\n";

inline constexpr std::string_view kUsageText =
    R"(Usage: perudan [OPTIONS] [--] [USER_ID PASSWORD]
A classroom simulation of oblique projectile motion (PC-9801 "Perudan").

With exactly two arguments, the title screen is skipped and the farewell
names USER_ID; the password is shown only as asterisks and is erased from
the process's visible command line. Any other number of arguments starts
at the title screen, and none of them is a password. The options come
first: the first word that does not start with "--", and every word after
it or after a lone "--", is one of these arguments, whatever it looks like.

Options:
  --ui=MODE            auto (default), window, terminal or headless.
                       auto: headless when standard input is not a
                       terminal, else a window when a display is
                       available, else the terminal.
  --language=ja|en     the language of every text on the screen: ja
                       (default), the original Japanese, or en, English
                       in the same places, every number where it stands
  --speed=V            start with the initial speed V m/s and
  --angle=DEG          the launch angle DEG, stored as the Settings menu
                       stores a typed number
  --interval=S         start with the drawing interval S seconds (0.01
                       to 5, the nearest value the + and - keys reach
                       from 0.2), or high, middle or slow
  --centre-line=LINE   start with the horizontal axis upper, middle or
                       lower (default), as the Centre-line sub-menu sets it
  --pace=N             balls of the flight shown per frame at 60 frames
                       a second (default 1; 0 = as fast as possible)
  --pace=real          each ball when its time of flight has passed: the
                       default flight takes 9.4 s, as the ball would
  --scale=N            window scale factor (default 0 = the largest whose
                       window and frame fit the display's usable area);
                       one that area cannot hold is refused
  --aspect=16:10|4:3   the window's picture: square pixels (default), or
                       the 640x480 proportions of the old 4:3 monitor
  --screenshot-dir=DIR where F12 saves its screenshots (default: the
                       current folder)
  --terminal-format=F  how the terminal shows the screen: auto (default),
                       symbols, sixels, kitty or iterm. auto: real pixels
                       where the terminal answers that it can show them,
                       symbols in tmux, screen and everywhere else
  --terminal-symbols=S the symbols of the symbol format: blocks, sextants
                       (default) or braille
  --screenshot=FILE    when the run ends, write the screen as shown (both
                       planes) to FILE as a 640x400 PNG
  --graphics-png=FILE  when the run ends, write the graphics plane alone
                       to FILE as a 640x400 PNG (digital 8-colour palette)
  --trace=FILE         write every instant of every flight to FILE as CSV:
                       flight,t,x,y,vx,vy,v,drawn, the values as the live
                       readout prints them; FILE is replaced once the
                       first flight is written, and each flight is on
                       disk when the Result screen shows
  --flights=FILE       write one row per flight to FILE as CSV, as its
                       Result screen shows it: flight,angle,speed,
                       interval,top_t,top_y,zero_t,zero_x (written as
                       --trace writes its file)
  --stop-at-ball=N     headless: end the run right after ball N of the
                       session is drawn, as when input runs out (for a
                       picture of a flight in progress)
  --help               show this help and exit
  --version            show the version and exit

Keys:
  any key              on the title screen: start the flight
  Return               plot again; in the Settings menu, carry out the
                       item; at a value prompt, enter the typed number
  Space                open the Settings menu; in it, select the next
                       item (and the next centre-line choice)
  ESC                  on the Result screen, the farewell and quit; in
                       the Settings menu, back (the key guide says ESP)
  +, -                 on the Result screen, a longer or shorter drawing
                       interval (steps of 0.01 s, then High, Middle, Slow)
  Backspace            at a value prompt, take back the last character
  Ctrl-C               at any wait, end at once, without the farewell

Host keys (window and terminal; the program never sees them):
  F8                   pause: the flight holds after the ball on screen;
                       again, it goes on (the real pace's clock stopped)
  F7                   while paused: the next ball and its readout
  F9                   fast-forward: the flight runs unpaced while held
                       (window) or, toggled, until it ends (terminal)
  F12                  screenshot: the screen as shown, 640x400, into a
                       new perudan-YYYYMMDD-HHMMSS.png
  F11, Alt+Return      fullscreen on and off (window)
The web page takes F9 as the window does; F11 and F12 stay the browser's.
In the window the picture scales by whole factors where the window is
sized for one and sharply to fill it otherwise; after the farewell it
stays until a key, a click or closing the window.

Headless mode: every byte of standard input is one key (13 Return,
27 ESC, 3 break, 8 Backspace); when the run ends, the text plane is
written to standard output as 25 lines of UTF-8.

Exit status: 0 after the farewell, and 0 when standard input runs out
while the program waits for a key; 130 after a break (Ctrl-C);
129, 131 or 132 after a floating-point fault; 1 when a front-end or an
output file fails; 2 for a bad command line. A signal such as SIGTERM
ends the process by that signal, the terminal restored first.
)";

}  // namespace perudan::app
