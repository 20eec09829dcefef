#!/usr/bin/env bash
# Under a virtual X server: F9 held fast-forwards a flight, F11 and
# Alt+Return make the window fullscreen. Pictures are compared with the
# headless screenshot of the same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight

# --- F9 held: a Slow flight (3,093 balls, 52 s at one ball a frame) ends
# within the wait; keys typed meanwhile still wait for the program.
minus=$(printf -- '-%.0s' $(seq 22))
run "$minus\r" --screenshot="$tmp/slow.png" alice pw
if x_start --scale=1 alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  # shellcheck disable=SC2046
  keys $(printf 'minus %.0s' $(seq 22)) Return
  xdotool keydown --window "$window" F9
  x_wait_shown "fast-forward: the Slow flight ended" "$tmp/slow.png" 20
  xdotool keyup --window "$window" F9
  x_break "Ctrl-C after fast-forward"
fi

# --- Fullscreen by F11 and Alt+Return, with a window manager to grant it;
# the title screen fills it at the whole factor 2.
run '' --screenshot="$tmp/title.png"
if command -v openbox >/dev/null; then
  x_openbox "$DISPLAY"
  # geometry_is WxH: until the window has that size (a minute at most).
  geometry_is() {
    for _ in $(seq 600); do
      [[ $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') == "$1" ]] && return 0
      sleep 0.1
    done
    return 1
  }
  if x_start --scale=1; then
    geometry_is 640x400 || fail "fullscreen: the window did not open at 640 x 400"
    keys F11
    geometry_is 1280x1024 || fail "F11: not fullscreen"
    x_wait_fit "fullscreen picture" "$tmp/title.png" 0 112 1280 800
    keys F11
    geometry_is 640x400 || fail "F11 again: not back to 640 x 400"
    keys alt+Return
    geometry_is 1280x1024 || fail "Alt+Return: not fullscreen"
    [[ -s $tmp/stderr ]] && fail "fullscreen: standard error was: $(cat "$tmp/stderr")"
    x_break "Ctrl-C in fullscreen"
  fi
else
  echo "fullscreen skipped: openbox is not installed"
fi

e2e_finish window_fast_forward_and_fullscreen
