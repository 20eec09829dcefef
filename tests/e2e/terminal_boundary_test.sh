#!/usr/bin/env bash
# The terminal front-end at the process boundary, under a job-control
# shell (dash) in tmux: Ctrl-Z gives the shell its terminal back, fg takes
# it again with a full redraw, a job in the background stops instead of
# drawing and is killed there without a hang; ending signals are seen as
# such; a terminal that cannot place the cursor is refused.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
socket="perudan-terminal-boundary-test-$$"
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tm kill-server 2>/dev/null; }

tm new-session -d -s main -x 80 -y 25 \
  "env -u COLORTERM TERM=xterm-256color PS1='$ ' ENV= dash -i"
tty=$(tm display -p -t main '#{pane_tty}')
screen() { tm capture-pane -p -t main; }
keys() { tm send-keys -t main "$@"; }
command() { keys -l "$1"; keys Enter; }
# fresh: a cleared screen with only the prompt, so that no text of the
# section before can answer a wait_for.
fresh() {
  command clear
  for _ in $(seq 100); do [[ $(screen | grep -c .) == 1 ]] && return 0; sleep 0.1; done
  fail "the screen did not clear"
}

# expect_mode WHAT raw|line: the terminal's settings and cursor.
expect_mode() {
  local settings cursor
  settings=$(stty -a -F "$tty")
  cursor=$(tm display -p -t main '#{cursor_flag}')
  if [[ $2 == raw ]]; then
    [[ $settings == *-icanon* && $settings == *-echo\ * && $cursor == 0 ]] ||
      fail "$1: not raw with a hidden cursor (cursor $cursor): $settings"
  else
    [[ $settings != *-icanon* && $settings == *\ echo\ * && $cursor == 1 ]] ||
      fail "$1: not line mode with the cursor shown (cursor $cursor): $settings"
  fi
}

# --- Ctrl-Z, then fg: the same picture again, keys taken at once.
fresh
command "$bin --ui=terminal"
wait_for '何かキーを押して下さい'
expect_mode 'running' raw
screen >"$tmp/title"
keys C-z
wait_for 'Stopped'
expect_mode 'after Ctrl-Z' line
command 'fg; echo status=$?'
for _ in $(seq 50); do screen | cmp -s - "$tmp/title" && break; sleep 0.1; done
screen | expect_file 'after fg: the title screen is not redrawn' "$tmp/title"
expect_mode 'after fg' raw
keys x
wait_for 'キーガイド'
keys Escape
wait_for 'status=0'
expect_mode 'after the farewell' line

# --- Ctrl-Z, then bg: the job stops again rather than draw over the shell;
# killed there, it ends without a hang and the terminal is as it was.
fresh
command "$bin --ui=terminal"
wait_for '何かキーを押して下さい'
keys C-z
wait_for 'Stopped'
command 'bg'
command 'sleep 0.5; jobs'
wait_for 'Stopped (tty output)'
# dash, unlike bash, sends no SIGCONT with the signal: the job takes its
# SIGTERM when continued, and must not stop again while restoring.
command 'kill %1; kill -CONT %1; sleep 0.5; jobs; echo killed'
wait_for 'Terminated'
wait_for 'killed'
expect_mode 'killed in the background' line

# --- Started in the background: stopped until fg, then runs as usual.
fresh
command "$bin --ui=terminal &"
command 'sleep 0.5; jobs'
wait_for 'Stopped (tty output)'
command 'fg; echo status=$?'
wait_for '何かキーを押して下さい'
expect_mode 'brought to the foreground' raw
keys C-c
wait_for 'status=130'
expect_mode 'after Ctrl-C' line

# --- An ending signal: the terminal restored, then a death by that signal
# (not an exit status that reads like a fault's 129 or 131).
for signal in TERM HUP QUIT; do
  rm -f "$tmp/ended" "$tmp/ended.pid"
  fresh
  command "python3 $here/exit_kind.py $tmp/ended $bin --ui=terminal"
  for _ in $(seq 100); do [[ -s $tmp/ended.pid ]] && break; sleep 0.1; done
  wait_for '何かキーを押して下さい'
  # The title can be drawn before the pid is written.
  for _ in $(seq 100); do [[ -s $tmp/ended.pid ]] && break; sleep 0.05; done
  kill "-$signal" "$(cat "$tmp/ended.pid")"
  for _ in $(seq 100); do [[ -s $tmp/ended ]] && break; sleep 0.1; done
  expect_eq "kill -$signal" "signal SIG$signal" "$(cat "$tmp/ended" 2>/dev/null)"
  wait_for '$'
  expect_mode "kill -$signal" line
done

# --- Terminals that cannot place the cursor: refused with one line and
# status 1 by --ui=terminal, and by --ui=auto where the terminal would
# be drawn on (no display here).
for case in "TERM=dumb|--ui=terminal" "TERM=dumb|" "-u TERM|--ui=terminal" "-u TERM|"; do
  IFS='|' read -r environment options <<<"$case"
  fresh
  command "env -u DISPLAY -u WAYLAND_DISPLAY $environment $bin $options 2>$tmp/err; echo status=\$?"
  wait_for 'status=1'
  expect_eq "$case" "status=1|1" "$(screen | grep -oE 'status=[0-9]+')|$(wc -l <"$tmp/err")"
  grep -q 'cannot be drawn on' "$tmp/err" || fail "$case: $(cat "$tmp/err")"
done

e2e_finish terminal_boundary
