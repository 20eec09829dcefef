#!/usr/bin/env bash
# The window's first moments on a desktop, under virtual X servers: its
# title reaches the window manager readable (WM_NAME and _NET_WM_NAME)
# whatever the locale, of the program or of the reader, and the default window and its frame fit the
# display's usable area, centred there, shrunk sharply where no whole
# factor fits.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
command -v xprop >/dev/null || { echo "skipped: xprop is not installed"; exit 0; }
x_start_server

title='perudan — ペルダン — F8 pause · F9 fast-forward · F11 fullscreen · F12 screenshot'

# property NAME: the window's text property NAME as xprop decodes it.
property() { xprop -id "$window" "$1" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }

# A Japanese locale made for the test alone (LOCPATH), where the system
# has the locale sources but not the locale.
japanese=""
if mkdir -p "$tmp/locales" && localedef -i ja_JP -f UTF-8 "$tmp/locales/ja_JP.UTF-8" 2>/dev/null; then
  japanese="LOCPATH=$tmp/locales"
else
  echo "ja_JP.UTF-8 not made (no locale sources): tried as a locale that does not exist only"
fi

# Each case: the locale settings the window starts with (env's words).
cases=(
  "LANG=C.UTF-8"
  "-u LANG"
  "LANG=C"
  "LANG=ja_JP.UTF-8 ${japanese}"
  "LANG=ja_JP.UTF-8 LOCPATH=$tmp/nowhere"
)
for case in "${cases[@]}"; do
  # shellcheck disable=SC2086  # the case's words
  env -u LC_ALL -u LC_CTYPE $case "$bin" --ui=window --scale=1 </dev/null >/dev/null 2>"$tmp/stderr" &
  pid=$!
  pids+=("$pid")
  if ! x_find; then
    fail "$case: no window appeared: $(cat "$tmp/stderr")"
    kill "$pid"
    continue
  fi
  for name in WM_NAME _NET_WM_NAME; do
    expect_eq "$case: $name" "$title" "$(property "$name")"
  done
  # In types every X client converts, whatever its own locale.
  expect_eq "$case: the types" "WM_NAME(COMPOUND_TEXT) _NET_WM_NAME(UTF8_STRING)" \
    "$(xprop -id "$window" WM_NAME _NET_WM_NAME | sed 's/ = .*//' | tr '\n' ' ' | sed 's/ $//')"
  LC_ALL=C xdotool search --name '^perudan — ペルダン' | grep -qx "$window" || fail "$case: xdotool finds no window by its title"
  kill "$pid"
  wait "$pid" 2>/dev/null
done

# window_box: the window's inner box "X,Y WxH" on the root and its frame
# "LEFT,RIGHT,TOP,BOTTOM".
window_box() {
  local box frame
  box=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
  frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  echo "$box ${frame:-0,0,0,0}"
}

# expect_box WHAT BOX: until the window settles there (a minute at most).
expect_box() {
  local box
  for _ in $(seq 300); do
    box=$(window_box)
    [[ $box == "$2" ]] && return 0
    sleep 0.2
  done
  expect_eq "$1" "$2" "$box"
}

run '' --screenshot="$tmp/title.png"

# A display with a window manager (Openbox: a frame of 1 + 1 by 20 + 5
# pixels): the window, the size the room its frame leaves gives, centred.
# Each case: the display's size, then the window's box and frame.
if command -v openbox >/dev/null; then
  for case in "1280x800|320,207 640x400 1,1,20,5" "660x410|22,20 616x385 1,1,20,5"; do
    IFS='|' read -r display want <<<"$case"
    start_xvfb "wm$display" "$display" || { fail "$display: Xvfb did not start"; continue; }
    x_openbox "$xvfb_display" || continue
    # shellcheck disable=SC2030,SC2031  # the subshell counts its own failures, added to the script's
    (
      export DISPLAY=$xvfb_display
      failures=0
      x_start --scale=0 || exit
      expect_box "$display with a window manager" "$want"
      read -r _ size _ <<<"$want"
      x_wait_fit "$display: the picture" "$tmp/title.png" 0 0 "${size%x*}" "${size#*x}"
      kill "$pid"
      exit "$failures"
    ) || failures=$((failures + $?))
  done
else
  echo "window manager cases skipped: openbox is not installed"
fi

# A panel's room (the usable area, _NET_WORKAREA) on the 1280 x 1024
# display without a window manager: the largest whole factor there,
# centred in it; a --scale it cannot hold is refused, naming it.
python3 "$here/x_window.py" workarea 0 100 1280 900 || fail "the usable area was not set"
if x_start --scale=0; then
  expect_box "usable area 1280 x 900 from y 100" "0,150 1280x800 0,0,0,0"
  kill "$pid"
fi
errors=$(timeout 10 "$bin" --ui=window --scale=2 --aspect=4:3 </dev/null 2>&1 >/dev/null)
status=$?
expect_status "--scale=2 --aspect=4:3 in 1280 x 900" 1
expect_eq "--scale=2 --aspect=4:3 in 1280 x 900" \
  "perudan: --scale=2 needs a 1280 x 960 window, larger than the 1280 x 900 usable area of the display (--scale=1 fits)" \
  "$errors"

e2e_finish window_title_and_fit
