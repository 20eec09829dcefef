#!/usr/bin/env bash
# Under a virtual X server: a run-time fault's message stays until a key,
# as the farewell does, and the status is the fault's; a --scale the
# display cannot hold is refused. Pictures are compared with the headless
# screenshot of the same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight

# --- A run-time fault's message stays; the status is the fault's.
run '\040\r1e20\r\033\r' --screenshot="$tmp/fault.png" alice pw
if x_start --scale=1 alice pw; then
  x_wait_shown "fault: the first flight" "$tmp/first.png"
  keys space Return 1 e 2 0 Return Escape Return
  x_wait_shown "fault: the overflow message stays" "$tmp/fault.png" 5
  keys x 2>/dev/null
  x_expect_end 132 "fault dismissed by a key"
fi

# --- A --scale the display cannot hold is refused before any window opens.
errors=$("$bin" --ui=window --scale=3 </dev/null 2>&1 >/dev/null)
status=$?
expect_status "--scale=3 on 1280 x 1024" 1
expect_eq "--scale=3 on 1280 x 1024" \
  "perudan: --scale=3 needs a 1920 x 1200 window, larger than the 1280 x 1024 usable area of the display (--scale=2 fits)" "$errors"

e2e_finish window_fault_and_scale
