#!/usr/bin/env bash
# Drives the real binary headless: keys on standard input, the text plane
# on standard output, the graphics plane as a PNG. $1 is the binary.
set -uo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The 25 text rows from "ROW:TEXT" lines; unnamed rows are blank.
screen() {
  local -a rows=()
  local line
  for ((i = 1; i <= 25; i++)); do rows[i]=""; done
  for line in "$@"; do rows[${line%%:*}]=${line#*:}; done
  printf '%s\n' "${rows[@]:1}"
}

# Compares a PNG with the expected pixels: black, with a yellow rectangle
# outline when FRAME is x0,y0,x1,y1, and (for a screenshot) anything but
# the graphics allowed inside the text cells of CELLS (row,col,count;...).
check_png() {  # WHAT FILE FRAME CELLS
  python3 - "$2" "$3" "$4" <<'PY' || fail "$1"
import sys
from png_summary import read_png
path, frame, cells = sys.argv[1], sys.argv[2], sys.argv[3]
width, height, rows = read_png(path)
assert (width, height) == (640, 400), (width, height)
free = set()
for cell in filter(None, cells.split(";")):
    row, col, count = map(int, cell.split(","))
    text = {(x, y) for x in range(8 * (col - 1), 8 * (col - 1 + count)) for y in range(16 * (row - 1), 16 * row)}
    if not any(rows[y][3 * x:3 * x + 3] == b"\xff\xff\xff" for x, y in text):
        sys.exit(f"no white glyph pixel in the text at row {row}, column {col}")
    free |= text
x0, y0, x1, y1 = map(int, frame.split(",")) if frame else (-1, -1, -1, -1)
bad = []
for y in range(400):
    for x in range(640):
        pixel = bytes(rows[y][3 * x:3 * x + 3])
        on_frame = (y in (y0, y1) and x0 <= x <= x1) or (x in (x0, x1) and y0 <= y <= y1)
        expected = b"\xff\xff\x00" if on_frame else b"\x00\x00\x00"
        if pixel != expected and (x, y) not in free: bad.append((x, y, pixel.hex()))
if bad:
    sys.exit(f"{len(bad)} wrong pixels, first {bad[:3]}")
PY
}

# --- the launcher's own answers -------------------------------------------
invoke "" --version
expect_eq "--version" "0|perudan 1.0.0|" "$status|$out|$err"
invoke "" --help
expect_eq "--help status" 0 "$status"
[[ $out == "Usage: perudan [OPTIONS] [--] [USER_ID PASSWORD]"* ]] || fail "--help text: $out"
for key in Return Space ESC + - Backspace Ctrl-C F9 F11 F12 Alt+Return; do
  [[ $'\n'$out =~ $'\n'"  "([A-Za-z0-9+-]+", ")*"$key"[\ ,] ]] || fail "--help does not list the key $key"
done

# Bad command lines: one line, a hint, status 2, and no run.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086  # the table's words split on purpose
  invoke "" $args
  expect_eq "$args" "2||perudan: $message
Try 'perudan --help'." "$status|$out|$err"
done <<'TABLE'
--bogus|unknown option '--bogus'
--ui=x alice secret|invalid value 'x' for '--ui' (auto, window, terminal or headless)
--pace=fast|invalid value 'fast' for '--pace' (real, or a whole number from 0 to 100000)
--screenshot|option '--screenshot' needs a value, as in '--screenshot=...'
TABLE

# An unwritable output file is reported before the program starts.
for option in --screenshot --graphics-png; do
  invoke "" "$option=$tmp/missing/x.png"
  expect_eq "$option unwritable" "1||perudan: cannot open '$tmp/missing/x.png' for writing: No such file or directory" \
    "$status|$out|$err"
done

# Names from outside are quoted with their control bytes and bad UTF-8 as
# escapes: none forges a line or reaches the terminal.
printf -v forged 'x\nperudan: forged'
printf -v titled '\e]0;owned\a\xff'
invoke "" "--ui=$titled"
expect_eq "escaped option value" "2|perudan: invalid value '\\e]0;owned\\x07\\xff' for '--ui' (auto, window, terminal or headless)" \
  "$status|$(head -1 "$tmp/err")"
invoke "" "--screenshot=$tmp/$forged/x.png"
expect_eq "escaped file name" "1|perudan: cannot open '$tmp/x\\nperudan: forged/x.png' for writing: No such file or directory" \
  "$status|$err"

# A read error on standard input is no end of input.
status=0
"$bin" </ >/dev/null 2>"$tmp/err" || status=$?
expect_eq "standard input a folder" "1|perudan: cannot read standard input: Is a directory" "$status|$(<"$tmp/err")"

# --- the program ----------------------------------------------------------
# Input ends at the title screen: the dump shows it, the graphics plane
# holds the yellow frame, the screenshot adds the texts over it.
run "" "--graphics-png=$tmp/title.png" "--screenshot=$tmp/shot.png"
expect_eq "title status" 0 "$status"
expect_eq "title stderr" "" "$err"
expect_eq "title dump lines" 25 "$(wc -l <"$tmp/out")"
expect_eq "title screen" "$(screen \
  "8:                          ペルダン" \
  "10:                                               Version １．０" \
  "19:                           何かキーを押して下さい")" "$out"
check_png "title graphics plane" "$tmp/title.png" "170,80,500,260" ""
check_png "title screenshot" "$tmp/shot.png" "170,80,500,260" "8,27,8;10,48,14;19,28,22"

# Any key leaves the title; the flight runs; ESC at the Result screen
# gives the plain farewell, on a cleared graphics plane.
invoke 'x\033' "--graphics-png=$tmp/farewell.png"
expect_eq "plain farewell" "0|$(farewell_screen)" "$status|$out"
check_png "farewell graphics plane" "$tmp/farewell.png" "" ""

# Two arguments: no title; the farewell names the user and masks the
# password one asterisk per character.
invoke '\033' --pace=0 ユーザ パスワード
expect_eq "two-argument farewell" "0|$(two_argument_farewell_screen ユーザ '*****')" "$status|$out"
invoke '\033' -- --user ''
expect_eq "empty password" "0|$(two_argument_farewell_screen --user '')" "$status|$out"
# A user ID is printed as its bytes: only the highlight sequences take no
# columns; any other sequence shows, its ESC a blank, and a DEL is kept.
for case in '\e[31m| [31m' 'a\e[7mb\e[0mc|abc' '\e[>1h\x7f| [>1h\x7f' '\e| '; do
  IFS='|' read -r user shown <<<"$case"
  invoke '\033' "$(printf '%b' "$user")" pw
  expect_eq "user ID '$user'" "0|$(two_argument_farewell_screen "$(printf '%b' "$shown")" '**')" "$status|$out"
done

# The password leaves the visible command line while the program waits.
mkfifo "$tmp/keys"
"$bin" --ui=headless alice s3cr3t-pw <"$tmp/keys" >"$tmp/out" 2>&1 &
pid=$!
exec 3>"$tmp/keys"
erased=no
for ((i = 0; i < 100; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  cmdline=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")
  if [[ $cmdline == *alice* && $cmdline != *s3cr3t-pw* ]]; then erased=yes; break; fi
  sleep 0.05
done
# Under qemu-user /proc shows the emulator's own command line, out of the
# program's reach.
if [[ -n ${PERUDAN_E2E_EMULATED:-} ]]; then
  echo "skipped under the emulator: password erased from /proc/PID/cmdline"
else
  expect_eq "password erased from /proc/$pid/cmdline [$cmdline]" yes "$erased"
fi
exec 3>&-
wait "$pid"
expect_eq "status at end of input" 0 "$?"
grep -q s3cr3t-pw "$tmp/out" && fail "password on the screen"

e2e_finish headless
