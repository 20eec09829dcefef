# shellcheck shell=bash
# shellcheck disable=SC2154  # tmp, here, bin and failures come from lib.sh's e2e_init
# The window scripts' shared plumbing, after lib.sh's e2e_init: their X
# server, the window started and found, its picture dumped and compared
# with x_window.py, its end awaited.

# x_start_server: exits the script as skipped without the tools or the
# server (lib.sh's e2e_xvfb); sets DISPLAY.
x_start_server() {
  local tool
  for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit "$failures"; }
  done
  e2e_xvfb 1280x1024
  # The window may be started from another folder.
  bin=$(realpath "$bin")
}

# x_first_flight: $tmp/first.png, the Result screen of the first flight in
# the two-argument mode (alice pw), as the headless program shows it.
x_first_flight() { run '' --screenshot="$tmp/first.png" alice pw; }

# x_start [ARG...]: the window with these options (default --scale=1);
# sets $pid and $window.
x_start() {
  (($# > 0)) || set -- --scale=1
  "$bin" --ui=window "$@" </dev/null >/dev/null 2>"$tmp/stderr" &
  pid=$!
  pids+=("$pid")
  x_find || { fail "no window appeared: $(cat "$tmp/stderr")"; return 1; }
}

# x_find: sets $window to the window of $pid once it shows with its
# title; returns 1 when $pid ends first (or after a minute, however
# loaded the machine is). A search may walk into a window that goes
# meanwhile (xdotool then stops with BadWindow): the next one looks again.
x_find() {
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^perudan — ' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# x_openbox DISPLAY: Openbox on that display, ended on exit, once it
# manages the screen (a minute at most); 1 when it is not installed or
# does not come.
x_openbox() {
  local display=$1
  command -v openbox >/dev/null || return 1
  DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not come"
  return 1
}

# keys KEY...: the keys typed into the window. Where the window goes
# before the last key's release (a Ctrl-C), xdotool stops with BadWindow:
# the keys it held are released, else the server repeats them into the
# next window.
keys() { xdotool key --window "$window" "$@" || python3 "$here/x_window.py" release; }

# x_dump FILE: the window's picture as XWD.
x_dump() { xwd -id "$window" -silent -out "$1"; }

# x_check COMMAND PNG [ARG...]: x_window.py COMMAND on PNG and a fresh
# dump; its output in $tmp/x_check.
x_check() {
  local command=$1 png=$2
  shift 2
  x_dump "$tmp/got.xwd" && python3 "$here/x_window.py" "$command" "$png" "$tmp/got.xwd" "$@" >"$tmp/x_check" 2>&1
}

# x_wait_shown WHAT PNG [SECONDS]: until the window shows exactly PNG
# (default 20 s: a flight at one ball a frame takes about a second).
x_wait_shown() {
  local what=$1 png=$2 seconds=${3:-20}
  for _ in $(seq $((seconds * 2))); do
    x_check compare "$png" && return 0
    sleep 0.5
  done
  fail "$what: $(cat "$tmp/x_check")"
  return 1
}

# x_wait_fit WHAT PNG X Y W H: until the window shows PNG's picture in
# that box (x_window.py fit; a minute at most).
x_wait_fit() {
  local what=$1 png=$2
  shift 2
  for _ in $(seq 240); do
    x_check fit "$png" "$@" && return 0
    sleep 0.25
  done
  fail "$what: $(cat "$tmp/x_check")"
  return 1
}

# x_expect_end STATUS WHAT: waits for $pid to end with STATUS (a minute
# at most, however loaded the machine is).
x_expect_end() {
  local want=$1 what=$2
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: still running"
    kill "$pid"
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq "$want" ] || fail "$what: status $status, want $want; standard error: $(cat "$tmp/stderr" 2>/dev/null)"
}

# x_break WHAT: Ctrl-C typed into the window until the program ends, then
# its status must be 130. A key typed while the window manager moves the
# focus (a fullscreen switch, a window mapped late) can be lost under a
# loaded server, so it is typed again every 5 s, for a minute at most.
x_break() {
  for _ in $(seq 12); do
    kill -0 "$pid" 2>/dev/null || break
    keys ctrl+c 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  x_expect_end 130 "$1"
}
