#!/usr/bin/env bash
# Under a virtual X server: a window of no whole factor shows the whole
# picture sharply, and F12 saves the exact screen into new files, here or
# in --screenshot-dir. Pictures are compared with the headless screenshot
# of the same keys.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight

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
  x_wait_fit "1000 x 700 window" "$tmp/first.png" 0 37 1000 625

  keys F12
  sleep 0.5
  keys F12
  for _ in $(seq 600); do [ "$(find . -name 'perudan-*.png' | wc -l)" -ge 2 ] && break; sleep 0.1; done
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
  x_break "Ctrl-C after the screenshots"
fi
cd - >/dev/null || exit 1

# --screenshot-dir takes the files elsewhere.
mkdir -p "$tmp/elsewhere"
if x_start --scale=1 --screenshot-dir="$tmp/elsewhere" alice pw; then
  x_wait_shown "the first flight" "$tmp/first.png"
  keys F12
  for _ in $(seq 600); do [ -n "$(ls "$tmp/elsewhere")" ] && break; sleep 0.1; done
  [ "$(find "$tmp/elsewhere" -name 'perudan-*.png' | wc -l)" -eq 1 ] || fail "--screenshot-dir: $(ls "$tmp/elsewhere")"
  x_break "Ctrl-C after --screenshot-dir"
fi

e2e_finish window_screenshot_key
