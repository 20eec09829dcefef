#!/usr/bin/env bash
# The window keeps the farewell, as the old machine kept its screen, until
# a key, a click or closing it, under a virtual X server. Pictures are
# compared with the headless screenshot of the same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server

# --- The farewell stays, the title says a key closes it, and a key, a
# click or closing the window ends the run with the program's status 0.
run '\r' --screenshot="$tmp/result.png"
run '\r\033' --screenshot="$tmp/farewell.png"
for dismiss in key click close; do
  x_start || continue
  keys Return
  x_wait_shown "farewell ($dismiss): the Result screen" "$tmp/result.png"
  keys Escape
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "farewell ($dismiss): the window closed at ESC"
  x_wait_shown "farewell ($dismiss): the farewell one second after ESC" "$tmp/farewell.png" 5
  [[ $(xdotool getwindowname "$window") == *"press a key or click to close"* ]] ||
    fail "farewell ($dismiss): title is '$(xdotool getwindowname "$window")'"
  case $dismiss in
    key) keys x 2>/dev/null ;;  # the window is gone before the release
    click) xdotool mousemove --window "$window" 100 100 click 1 ;;
    close) python3 "$here/x_window.py" close "$window" ;;
  esac
  x_expect_end 0 "farewell dismissed by a $dismiss"
done

e2e_finish window_farewell
