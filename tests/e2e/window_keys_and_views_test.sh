#!/usr/bin/env bash
# The window as users of old machines expect it, under a virtual X server:
# the farewell stays until a key, a click or closing; sharp scaling in a
# window of any size and the 4:3 view; a --scale too big refused; the host
# keys (F12 screenshot, F9 fast-forward, F11 and Alt+Return fullscreen);
# the blinking cursor at a value prompt. Pictures are compared with the
# headless screenshot of the same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server

keys() { xdotool key --window "$window" "$@"; }

# --- The farewell stays, the title says a key closes it, and a key, a
# click or closing the window ends the run with the program's status 0.
run '\r' --screenshot="$tmp/result.png"
run '' --screenshot="$tmp/first.png" alice pw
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

# A run-time fault's message stays the same way; the status is the fault's.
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
  "perudan: --scale=3 needs a 1920 x 1200 window, larger than the 1280 x 1024 display (--scale=2 fits)" "$errors"

# --- A window of no whole factor shows the whole picture, sharply; F12
# saves the exact 640 x 400 screen into a new file each time, never over
# an existing one.
mkdir -p "$tmp/shots"
cd "$tmp/shots" || exit 1
if x_start --scale=1 alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  # At the screen's corner, so that none of it lies off the screen.
  xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
  # 1000 x 700: the picture 1000 x 625, 37 rows below the top.
  fitted=0
  for _ in $(seq 20); do x_check fit "$tmp/first.png" 0 37 1000 625 && fitted=1 && break; sleep 0.25; done
  ((fitted)) || fail "1000 x 700 window: $(cat "$tmp/x_check")"

  keys F12
  sleep 0.5
  keys F12
  for _ in $(seq 50); do [ "$(find . -name 'perudan-*.png' | wc -l)" -ge 2 ] && break; sleep 0.1; done
  mapfile -t shots < <(find . -name 'perudan-*.png' | sort)
  expect_eq "F12 twice: files" 2 "${#shots[@]}"
  for shot in "${shots[@]}"; do
    [[ $shot =~ ^\./perudan-[0-9]{8}-[0-9]{6}(-2)?\.png$ ]] || fail "F12: file name $shot"
    same_png "$shot" "$tmp/first.png" || fail "F12: $shot differs from the headless screenshot"
  done
  [ "$(grep -c "^perudan: screenshot saved to 'perudan-.*\.png'\$" "$tmp/stderr")" -eq 2 ] ||
    fail "F12: standard error was: $(cat "$tmp/stderr")"
  [[ $(xdotool getwindowname "$window") == *"screenshot saved to 'perudan-"* ]] ||
    fail "F12: title is '$(xdotool getwindowname "$window")'"
  keys ctrl+c 2>/dev/null
  x_expect_end 130 "Ctrl-C after the screenshots"
fi
cd - >/dev/null || exit 1

# --screenshot-dir takes the files elsewhere.
mkdir -p "$tmp/elsewhere"
if x_start --scale=1 --screenshot-dir="$tmp/elsewhere" alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  keys F12
  for _ in $(seq 50); do [ -n "$(ls "$tmp/elsewhere")" ] && break; sleep 0.1; done
  [ "$(find "$tmp/elsewhere" -name 'perudan-*.png' | wc -l)" -eq 1 ] || fail "--screenshot-dir: $(ls "$tmp/elsewhere")"
  keys ctrl+c 2>/dev/null
  x_expect_end 130 "Ctrl-C after --screenshot-dir"
fi

# --- The 4:3 view: 640 x 480 at --scale=1, the whole picture in it.
if x_start --scale=1 --aspect=4:3 alice pw; then
  sleep 1.5
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  expect_eq "--aspect=4:3 window" 640x480 "$geometry"
  fitted=0
  for _ in $(seq 20); do x_check fit "$tmp/first.png" 0 0 640 480 && fitted=1 && break; sleep 0.25; done
  ((fitted)) || fail "--aspect=4:3: $(cat "$tmp/x_check")"
  keys ctrl+c 2>/dev/null
  x_expect_end 130 "Ctrl-C in the 4:3 view"
fi

# --- At a value prompt the underline cursor blinks at the input position.
run '\040\r' --screenshot="$tmp/prompt.png" alice pw
if x_start --scale=1 alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  keys space Return
  seen=""
  for _ in $(seq 60); do
    if x_check cursor "$tmp/prompt.png"; then seen+=" $(cat "$tmp/x_check")"; fi
    [[ $seen == *on* && $seen == *off* ]] && break
    sleep 0.05
  done
  [[ $seen == *on* && $seen == *off* ]] || fail "prompt cursor: seen '$seen'; last: $(cat "$tmp/x_check")"
  keys ctrl+c 2>/dev/null
  x_expect_end 130 "Ctrl-C at the prompt"
fi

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
  keys ctrl+c 2>/dev/null
  x_expect_end 130 "Ctrl-C after fast-forward"
fi

# --- Fullscreen by F11 and Alt+Return, with a window manager to grant it;
# the title screen fills it at the whole factor 2.
run '' --screenshot="$tmp/title.png"
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  # geometry_is WxH: until the window has that size (5 s at most).
  geometry_is() {
    for _ in $(seq 50); do
      [[ $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') == "$1" ]] && return 0
      sleep 0.1
    done
    return 1
  }
  if x_start --scale=1; then
    geometry_is 640x400 || fail "fullscreen: the window did not open at 640 x 400"
    keys F11
    geometry_is 1280x1024 || fail "F11: not fullscreen"
    fitted=0
    for _ in $(seq 20); do x_check fit "$tmp/title.png" 0 112 1280 800 && fitted=1 && break; sleep 0.25; done
    ((fitted)) || fail "fullscreen picture: $(cat "$tmp/x_check")"
    keys F11
    geometry_is 640x400 || fail "F11 again: not back to 640 x 400"
    keys alt+Return
    geometry_is 1280x1024 || fail "Alt+Return: not fullscreen"
    [[ -s $tmp/stderr ]] && fail "fullscreen: standard error was: $(cat "$tmp/stderr")"
    keys ctrl+c 2>/dev/null
    x_expect_end 130 "Ctrl-C in fullscreen"
  fi
else
  echo "fullscreen skipped: openbox is not installed"
fi

e2e_finish window_keys_and_views
