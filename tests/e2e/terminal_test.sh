#!/usr/bin/env bash
# The terminal front-end driven through tmux as a person would use it:
# keys with send-keys, the screen read with capture-pane, the terminal's
# settings compared before and after every way out.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
sessions=0
socket="perudan-terminal-test-$$-$sessions"
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tm kill-server 2>/dev/null; }

# start WIDTH HEIGHT [ARG...]: a fresh session running perudan in a shell
# that records `stty -g` before and after, the exit status and the pid.
start() {
  local width=$1 height=$2
  shift 2
  tm kill-server 2>/dev/null || true
  # A server still shutting down would take the next session with it: each
  # session gets a server of its own.
  sessions=$((sessions + 1))
  socket="perudan-terminal-test-$$-$sessions"
  rm -f "$tmp/before" "$tmp/after" "$tmp/status" "$tmp/pid" "$tmp/stderr"
  {
    echo 'stty -g >"$1/before"'
    printf 'env -u COLORTERM TERM=xterm-256color bash -c %q _ "$1/pid" %q --ui=terminal %s 2>"$1/stderr"\n' \
      'echo $$ >"$1"; shift; exec "$@"' "$bin" "$(printf '%q ' "$@")"
    echo 'echo $? >"$1/status"'
    echo 'stty -g >"$1/after"'
    echo 'exec sleep 600'
  } >"$tmp/run.sh"
  tm new-session -d -s main -x "$width" -y "$height" "bash $tmp/run.sh $tmp"
}

screen() { tm capture-pane -p -t main; }
keys() { tm send-keys -t main "$@"; }

# wait_end NAME STATUS: the program ended with STATUS and gave the terminal
# back as it found it, cursor shown.
wait_end() {
  for _ in $(seq 100); do
    [[ -s $tmp/status && -s $tmp/after ]] && break
    sleep 0.1
  done
  if [[ ! -s $tmp/status ]]; then
    fail "$1: still running"
    return
  fi
  [[ $(cat "$tmp/status") == "$2" ]] || fail "$1: exit status $(cat "$tmp/status"), expected $2"
  cmp -s "$tmp/before" "$tmp/after" || fail "$1: stty -g differs after the run"
  [[ $(tm display -p -t main '#{cursor_flag}') == 1 ]] || fail "$1: cursor left hidden"
}

# expect_pane NAME: the whole screen against standard input.
expect_pane() {
  screen >"$tmp/screen"
  expect_file "$1: screen differs" "$tmp/screen"
}

# expect_text_over NAME KEYS [ARG...]: every character of the headless
# dump for KEYS stands at the same column of the screen; the blanks of
# the dump (also the ideographic space) may show graphics. A screen of 24
# rows leaves out one row of the dump that has no text.
expect_text_over() {
  local name=$1 key_bytes=$2
  shift 2
  run "$key_bytes" "$@"
  screen >"$tmp/screen"
  python3 - "$tmp/out" "$tmp/screen" <<'PY' || fail "$name: text not at its cells"
import sys, unicodedata
def columns(line):
    cells = []
    for ch in line:
        cells.append(ch)
        if unicodedata.east_asian_width(ch) in 'WF':
            cells.append(None)
    return cells
dump = (open(sys.argv[1], encoding='utf-8').read().split('\n') + [''] * 25)[:25]
shown = open(sys.argv[2], encoding='utf-8').read().split('\n')[:-1][:25]  # a line feed ends each row
def errors(hidden):
    rows = [d for row, d in enumerate(dump) if row != hidden]
    for row, (d, s) in enumerate(zip(rows, shown + [''] * 25), 1):
        dc, sc = columns(d), columns(s)
        for col, ch in enumerate(dc):
            if ch is not None and ch not in ' \u3000' and (col >= len(sc) or sc[col] != ch):
                return f'row {row} column {col + 1}: expected {ch!r}\n  dump:   {d}\n  screen: {s}'
    return None
candidates = [None] if len(shown) >= 25 else [r for r, d in enumerate(dump) if not d.strip(' \u3000')]
found = [errors(hidden) for hidden in candidates]
if all(found):
    print(found[0] if found else 'every row of the dump has text', file=sys.stderr)
sys.exit(1 if all(found) else 0)
PY
}

# expect_text_unbroken NAME: after expect_text_over, each row's text
# from its first character to its last stands in the screen as it is,
# blanks as blanks (the ideographic space as two): a terminal's screen
# reader reads it whole, with no symbol of the graphics inside it.
expect_text_unbroken() {
  python3 - "$tmp/out" "$tmp/screen" <<'PY' || fail "$1: graphics inside the text"
import sys, unicodedata
def cells(line):
    return ''.join(ch + ('\0' if unicodedata.east_asian_width(ch) in 'WF' and ch != '\u3000' else '')
                   for ch in line.replace('\u3000', '  '))
dump = open(sys.argv[1], encoding='utf-8').read().split('\n')[:25]
shown = open(sys.argv[2], encoding='utf-8').read().split('\n')[:25]
for row, (d, s) in enumerate(zip(dump, shown), 1):
    d, s = cells(d), cells(s)
    text = d.strip(' ')
    if text and s[len(d) - len(d.lstrip(' ')):][:len(text)] != text:
        sys.exit(f'row {row}: {text!r} reads {s.strip()!r}'.replace('\\x00', ''))
PY
}

# --- Title screen: text and the yellow frame in sextants; then the
# default flight, the Result screen, arrows ignored, the farewell.
start 80 25
wait_for '何かキーを押して下さい'
expect_pane 'title screen' <<'SCREEN'





                     🬕🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬨
                     ▌                                        ▐
                     ▌    ペルダン                            ▐
                     ▌                                        ▐
                     ▌                         Version １．０ ▐
                     ▌                                        ▐
                     ▌                                        ▐
                     ▌                                        ▐
                     ▌                                        ▐
                     ▌                                        ▐
                     ▌                                        ▐
                     🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂🬂

                           何かキーを押して下さい






SCREEN
keys Enter
wait_for 'キーガイド'
expect_text_over 'Result screen after the default flight' '\r'
expect_text_unbroken 'Result screen after the default flight'
# The x-axis (pixel row 300, the top third of row 19) is whole in sextants,
# also where the last balls cross it: white over their green.
axis=$(screen | sed -n 19p)
[[ $axis =~ ^[🬂🬨]{80}$ ]] || fail "x-axis row broken: [$axis]"
tm capture-pane -e -p -t main | sed -n 19p | grep -qF $'\e[48;5;46m' || fail 'no ball under the x-axis'
screen >"$tmp/result"
keys Up Down Left Right F1 F5 PageUp Home BSpace
sleep 0.5
screen | cmp -s - "$tmp/result" || fail 'arrow and function keys changed the Result screen'
[[ -s $tmp/status ]] && fail 'arrow and function keys ended the run'
keys Escape
wait_end 'farewell' 0
expect_pane 'farewell' < <(farewell_screen)
# The shell prompt starts on the line below the farewell.
[[ $(tm display -p -t main '#{cursor_x},#{cursor_y}') == 0,3 ]] ||
  fail "farewell: cursor at $(tm display -p -t main '#{cursor_x},#{cursor_y}'), expected 0,3"

# --- Idling on the title screen takes little of a core (only a loop that
# spins gets near a tenth); then Ctrl-C there and during a long flight
# (continuous High: about 1200 balls at 60 a second).
start 80 25
wait_for '何かキーを押して下さい'
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(cpu_ticks "$(cat "$tmp/pid")")
sleep 2
after=$(cpu_ticks "$(cat "$tmp/pid")")
percent=$(((after - before) * 100 / ($(getconf CLK_TCK) * 2)))
echo "idle CPU on the title screen: ${percent} %"
[ "$percent" -lt 10 ] || fail "idle CPU on the title screen: ${percent} %"
keys C-c
wait_end 'Ctrl-C at the title screen' 130

start 80 25 user pass
wait_for 'キーガイド'
keys -- --------------------
wait_for '連続 High'
keys Enter
sleep 1
keys C-c
wait_end 'Ctrl-C during the flight' 130
screen | grep -qF 'キーガイド' && fail 'Ctrl-C during the flight: the flight had ended'
# The shell's prompt goes below the picture, not into the trail.
[[ $(tm display -p -t main '#{cursor_x},#{cursor_y}') == 0,24 ]] ||
  fail "Ctrl-C during the flight: cursor at $(tm display -p -t main '#{cursor_x},#{cursor_y}'), expected 0,24"

# open_speed_prompt: a fresh session at the Settings menu's initial-speed
# prompt, two-argument mode so it starts at the flight.
open_speed_prompt() {
  start 80 25 user pass
  wait_for 'キーガイド'
  keys Space
  wait_for '決定'
  keys Enter
  wait_for '↓'
}

# --- Backspace and Delete edit a typed value: 9 9 BS DEL 8 0 is 80.
open_speed_prompt
keys 99 BSpace DC 80 Enter
sleep 0.2
keys Escape
wait_for 'キーガイド'
screen | grep -qF '・初速度    80.000000 ｍ/s' || fail 'Backspace and Delete: the speed is not 80'
keys Escape
wait_end 'Backspace and Delete' 0

# --- A run-time fault: the highest point at 1e20 m/s overflows.
open_speed_prompt
keys 1e20 Enter
sleep 0.2
keys Escape
wait_for 'キーガイド'
keys Enter
wait_end 'overflow fault' 132
screen | grep -qF 'run-time error M6104: MATH' || fail 'overflow fault: message not on the screen'
grep -qF 'floating-point error: overflow' "$tmp/stderr" || fail 'overflow fault: message not on standard error'

# --- Terminating signals.
for signal in TERM HUP INT QUIT; do
  start 80 25
  wait_for '何かキーを押して下さい'
  kill "-$signal" "$(cat "$tmp/pid")"
  case $signal in TERM) status=143 ;; HUP) status=129 ;; INT) status=130 ;; QUIT) status=131 ;; esac
  wait_end "kill -$signal" "$status"
done

# --- A user ID holding terminal escape sequences shows as harmless text:
# no red, no new window title.
start 80 25 $'\e[31mRED\e]0;pwned\a' pw
wait_for 'キーガイド'
keys Escape
wait_end 'user ID with escape sequences' 0
expect_text_over 'user ID with escape sequences' '\033' $'\e[31mRED\e]0;pwned\a' pw
tm capture-pane -p -e -t main | grep -q $'\e\\[31m' && fail 'user ID with escape sequences: red text'
[[ $(tm display -p -t main '#{pane_title}') == pwned ]] && fail 'user ID with escape sequences: set the title'

# --- Too small a terminal: a message that says what to do, and a wait;
# a resize redraws.
start 60 20
wait_for 'perudan needs 80 x 24 or more; this terminal is 60 x 20.'
wait_for 'Enlarge the terminal to 80 x 25, or use a terminal with'
tm resize-window -t main -x 80 -y 25
wait_for '何かキーを押して下さい'
keys C-c
wait_end 'too small, then resized' 130

start 79 24
wait_for 'perudan needs 80 x 24 or more'
keys C-c
wait_end 'Ctrl-C while too small' 130

# --- 80 x 24, the size most terminals open at: a row that shows nothing
# (else no text) is left out, and the title says so. The Result screen
# shows every readout and the key guide; the row being typed on shows.
row_title='perudan — 24 of 25 rows; enlarge for all'
pane_title() { tm display -p -t main '#{pane_title}'; }
start 80 24
wait_for '何かキーを押して下さい'
expect_text_over 'title screen at 80 x 24' ''
expect_eq 'title at 80 x 24' "$row_title" "$(pane_title)"
keys Enter
wait_for 'キーガイド'
expect_text_over 'Result screen at 80 x 24' '\r'
keys Space
wait_for '決定'
keys Enter
wait_for '↓'
keys 12
wait_for 'New 12'
[[ $(screen | sed -n "$(($(tm display -p -t main '#{cursor_y}') + 1))p") == *'New 12' ]] ||
  fail '80 x 24: the cursor is not on the typed row'
tm resize-window -t main -x 80 -y 25
sleep 0.5
[[ $(pane_title) != "$row_title" ]] || fail '80 x 25 again: the title still says a row is left out'
tm resize-window -t main -x 80 -y 24
wait_for 'New 12'
keys Enter Escape
wait_for 'キーガイド'
keys Escape
wait_end 'farewell at 80 x 24' 0
[[ $(pane_title) != "$row_title" ]] || fail 'after the run: the title still says a row is left out'
expect_text_over 'farewell at 80 x 24' '\r \r12\r\033\033'

# --- The cursor: shown at the input position while a value is typed,
# hidden everywhere else.
cursor_flag() { tm display -p -t main '#{cursor_flag}'; }
open_speed_prompt
[[ $(cursor_flag) == 1 ]] || fail 'speed prompt: cursor hidden'
before=$(tm display -p -t main '#{cursor_x},#{cursor_y}')
keys 12
wait_for '12'
after=$(tm display -p -t main '#{cursor_x},#{cursor_y}')
[[ $after == "$((${before%,*} + 2)),${before#*,}" ]] || fail "speed prompt: cursor at $after after typing 12 at $before"
[[ $(screen | sed -n "$((${after#*,} + 1))p") == *' 12' ]] || fail "speed prompt: the cursor's row does not end in the typed 12"
keys Enter
wait_for '初速度変更'
sleep 0.2
[[ $(cursor_flag) == 0 ]] || fail 'Settings menu: cursor shown'
keys C-c
wait_end 'Ctrl-C after the speed prompt' 130

# --- Host keys: F12 writes the screen as shown into a new file (the line
# goes to standard error, not a terminal here); F9 toggles fast-forward
# for the flight under way: a Slow flight (52 s paced) ends within the
# wait, and the next one is paced again.
mkdir -p "$tmp/shots"
run '' --screenshot="$tmp/first.png" user pass
start 80 25 --screenshot-dir="$tmp/shots" user pass
wait_for 'キーガイド'
own_title=$(tm display -p -t main '#{pane_title}')
keys F12
# The pane's title tells at once where the screenshot went.
for _ in $(seq 50); do
  [[ $(tm display -p -t main '#{pane_title}') == "perudan — screenshot saved to '$tmp/shots/perudan-"* ]] && break
  sleep 0.1
done
[[ $(tm display -p -t main '#{pane_title}') == "perudan — screenshot saved to '$tmp/shots/perudan-"*".png'" ]] ||
  fail "F12: the title is '$(tm display -p -t main '#{pane_title}')'"
for _ in $(seq 50); do [ -n "$(ls "$tmp/shots")" ] && break; sleep 0.1; done
shot=$(find "$tmp/shots" -name 'perudan-*.png')
[[ -n $shot ]] && same_png "$shot" "$tmp/first.png" || fail "F12: no screenshot equal to the headless one: '$shot'"
grep -qx "perudan: screenshot saved to '$tmp/shots/perudan-[0-9-]*\.png'" "$tmp/stderr" ||
  fail "F12: standard error was: $(cat "$tmp/stderr")"
keys -- ----------------------
wait_for '連続 Slow'
keys Enter
wait_for '現在の時間'
keys F9
wait_for 'キーガイド'
keys Enter
wait_for '現在の時間'
sleep 2
screen | grep -qF 'キーガイド' && fail 'F9: the next flight was not paced again'
keys C-c
wait_end 'Ctrl-C after fast-forward' 130
[[ $(tm display -p -t main '#{pane_title}') == "$own_title" ]] ||
  fail "F12: the title after the run is '$(tm display -p -t main '#{pane_title}')', not '$own_title'"

e2e_finish terminal
