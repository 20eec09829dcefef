#!/usr/bin/env bash
# The window front-end under a virtual X server, driven by real X key
# events: the picture against the headless screenshot of the same keys,
# Ctrl-C and closing the window, and the CPU spent idling on the title.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"

# Without a display that answers the window cannot open: one line, a
# non-zero status.
for display in "" ":9999"; do
  errors=$(env -u WAYLAND_DISPLAY DISPLAY="$display" "$bin" --ui=window </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" -ne 0 ] || fail "DISPLAY='$display': status 0"
  [ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] && [[ $errors == "perudan: cannot open a window"* ]] ||
    fail "DISPLAY='$display': stderr was: $errors"
done

x_start_server

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

if x_start; then
  sleep 1
  before=$(cpu_ticks "$pid")
  sleep 3
  after=$(cpu_ticks "$pid")
  percent=$(((after - before) * 100 / ($(getconf CLK_TCK) * 3)))
  echo "idle CPU on the title screen: ${percent} %"
  # Generous: only a loop that spins gets near it.
  [ "$percent" -lt 20 ] || fail "idle CPU ${percent} %"

  # Each step: the X keys to press, and the bytes the headless front-end
  # reads for them (control keys too). After each, the window must show what --screenshot
  # gives for all the bytes so far.
  steps=(
    "Tab|\t|the Result screen, the title left by Tab"
    "KP_Add|+|a keypad plus, taken once"
    "space Return 8 0 period 5 Return Escape Return|\x20\r80.5\r\x1b\r|a typed speed, plotted"
    "space Return 9 9 BackSpace Delete 5 Tab ctrl+a ctrl+backslash 6 Return Escape Return|\x20\r99\b\x7f5\t\x01\x1c6\r\x1b\r|control keys at a value prompt"
  )
  typed=""
  for step in "${steps[@]}"; do
    IFS='|' read -r keys bytes what <<<"$step"
    typed+=$bytes
    run "$typed" --screenshot="$tmp/want.png"
    # shellcheck disable=SC2086
    keys $keys
    x_wait_shown "$what" "$tmp/want.png"
  done

  # The window is gone before xdotool sends the key releases.
  x_break "Ctrl-C"
fi

if x_start; then
  python3 "$here/x_window.py" close "$window"
  x_expect_end 130 "closing the window"
fi

# An ending signal ends the window by that signal, not as a break (130);
# a screenshot file it was to replace stays as it was.
echo precious >"$tmp/keep.png"
for case in "TERM|" "HUP|--screenshot=$tmp/keep.png"; do
  IFS='|' read -r signal screenshot <<<"$case"
  python3 "$here/exit_kind.py" "$tmp/ended" "$bin" --ui=window --scale=1 ${screenshot:+"$screenshot"} \
    </dev/null >/dev/null 2>&1 &
  if timeout 10 xdotool search --sync --name '^perudan' >/dev/null; then
    kill "-$signal" "$(cat "$tmp/ended.pid")"
    wait $!
    expect_eq "kill -$signal" "signal SIG$signal" "$(cat "$tmp/ended")"
  else
    fail "kill -$signal: no window appeared"
  fi
  expect_eq "kill -$signal: the screenshot file" "precious|keep.png" "$(cat "$tmp/keep.png")|$(cd "$tmp" && ls -A | grep keep)"
  rm -f "$tmp/ended" "$tmp/ended.pid"
done

# The X server going away mid-run (Xlib ends the process with exit(1)):
# the screenshot file stays as it was, and no temporary file is left.
if start_xvfb doomed; then
  DISPLAY=$xvfb_display "$bin" --ui=window --scale=1 "--screenshot=$tmp/keep.png" </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  if DISPLAY=$xvfb_display timeout 10 xdotool search --sync --name '^perudan' >/dev/null; then
    kill "$xvfb_pid"
    x_expect_end 1 "the X server gone"
  else
    fail "the X server gone: no window appeared"
  fi
  expect_eq "the X server gone: the screenshot file" "precious|keep.png" "$(cat "$tmp/keep.png")|$(cd "$tmp" && ls -A | grep keep)"
fi

e2e_finish window
