#!/usr/bin/env bash
# Under a virtual X server: a click on a ball of the trail puts what the
# live readout printed for it in the window's title (the first, the
# highest and the last ball of the default flight, their trace rows); a
# click away from the trail gives the title its keys back.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight
run '' --trace="$tmp/trace.csv" alice pw
hint='perudan — ペルダン — F8 pause · F9 fast-forward · F11 fullscreen · F12 screenshot'

# click_title X Y: the window's title after a click at (X, Y) of the
# screen (the window at --scale=1 is the screen, pixel for pixel).
click_title() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
  xdotool getwindowname "$window"
}
# expected ROW: the title for the ball of trace row ROW (from 1).
expected() {
  awk -F, -v row="$1" 'NR == row + 1 {
    printf "perudan — ペルダン — t %s s, x %s m, y %s m, vx %s m/s, vy %s m/s, v %s m/s (flight 1, trace row %d)",
      $2, $3, $4, $5, $6, $7, row }' "$tmp/trace.csv"
}
# at ROW: the screen pixel nearest the ball of trace row ROW: launched
# at (20, 290), one pixel a metre, drawn a pixel up and left.
at() { awk -F, -v row="$1" 'NR == row + 1 { printf "%d %d", $3 + 20 - 0.5, 290 - $4 - 0.5 }' "$tmp/trace.csv"; }

highest=$(awk -F, 'NR > 1 && $8 == 1 && (best == "" || $4 > best) { best = $4; row = NR - 1 } END { print row }' "$tmp/trace.csv")
last=$(awk -F, 'NR > 1 && $8 == 1 { row = NR - 1 } END { print row }' "$tmp/trace.csv")
if x_start --scale=1 alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  for row in 1 "$highest" "$last"; do
    # shellcheck disable=SC2046  # X and Y
    expect_eq "a click on the ball of trace row $row" "$(expected "$row")" "$(click_title $(at "$row"))"
  done
  expect_eq "a click away from the trail" "$hint" "$(click_title 400 40)"
  x_check compare "$tmp/first.png" || fail "the clicks changed the screen: $(cat "$tmp/x_check")"
  x_break "Ctrl-C after the clicks"
fi

e2e_finish window_probe_test
