#!/usr/bin/env bash
# Under a virtual X server: the 4:3 view and the blinking cursor at a
# value prompt. Pictures are compared with the headless screenshot of the
# same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight

# --- The 4:3 view: 640 x 480 at --scale=1, the whole picture in it.
if x_start --scale=1 --aspect=4:3 alice pw; then
  sleep 1.5
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  expect_eq "--aspect=4:3 window" 640x480 "$geometry"
  x_wait_fit "--aspect=4:3" "$tmp/first.png" 0 0 640 480
  x_break "Ctrl-C in the 4:3 view"
fi

# --- At a value prompt the underline cursor blinks at the input position.
run '\040\r' --screenshot="$tmp/prompt.png" alice pw
if x_start --scale=1 alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  keys space Return
  seen=""
  for _ in $(seq 600); do
    if x_check cursor "$tmp/prompt.png"; then seen+=" $(cat "$tmp/x_check")"; fi
    [[ $seen == *on* && $seen == *off* ]] && break
    sleep 0.05
  done
  [[ $seen == *on* && $seen == *off* ]] || fail "prompt cursor: seen '$seen'; last: $(cat "$tmp/x_check")"
  x_break "Ctrl-C at the prompt"
fi

e2e_finish window_views
