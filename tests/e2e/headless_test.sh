#!/usr/bin/env bash
# Drives the real binary headless: keys on standard input, the text plane
# on standard output, the graphics plane as a PNG. $1 is the binary.
set -uo pipefail
perudan=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run KEYS ARGS...: sets status, out and err.
run() {
  local keys=$1
  shift
  printf '%b' "$keys" | "$perudan" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_eq() {  # WHAT EXPECTED ACTUAL
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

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
import struct, sys, zlib
path, frame, cells = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR": header = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + length
width, height, depth, colour, _, _, interlace = header
assert (width, height, depth, colour, interlace) == (640, 400, 8, 2, 0), header
raw, stride, rows, prev = zlib.decompress(idat), 640 * 3, [], bytearray(640 * 3)
for y in range(400):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b, c = prev[i], prev[i - 3] if i >= 3 else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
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
run "" --version
expect_eq "--version" "0|perudan 1.0.0|" "$status|$out|$err"
run "" --help
expect_eq "--help status" 0 "$status"
[[ $out == "Usage: perudan [OPTIONS] [--] [USER_ID PASSWORD]"* ]] || fail "--help text: $out"

# Bad command lines: one line, a hint, status 2, and no run.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086  # the table's words split on purpose
  run "" $args
  expect_eq "$args" "2||perudan: $message
Try 'perudan --help'." "$status|$out|$err"
done <<'TABLE'
--bogus|unknown option '--bogus'
alice --ui=x secret|invalid value 'x' for '--ui' (auto, window, terminal or headless)
--pace=fast|invalid value 'fast' for '--pace' (a whole number from 0 to 100000)
--screenshot|option '--screenshot' needs a value, as in '--screenshot=...'
TABLE

# An unwritable output file is reported before the program starts.
for option in --screenshot --graphics-png; do
  run "" "$option=$work/missing/x.png"
  expect_eq "$option unwritable" "1||perudan: cannot open '$work/missing/x.png' for writing: No such file or directory" \
    "$status|$out|$err"
done

# --- the program ----------------------------------------------------------
# Input ends at the title screen: the dump shows it, the graphics plane
# holds the yellow frame, the screenshot adds the texts over it.
run "" --ui=headless "--graphics-png=$work/title.png" "--screenshot=$work/shot.png"
expect_eq "title status" 0 "$status"
expect_eq "title stderr" "" "$err"
expect_eq "title dump lines" 25 "$(wc -l <"$work/out")"
expect_eq "title screen" "$(screen \
  "8:                          ペルダン" \
  "10:                                               Version １．０" \
  "19:                           何かキーを押して下さい")" "$out"
check_png "title graphics plane" "$work/title.png" "170,80,500,260" ""
check_png "title screenshot" "$work/shot.png" "170,80,500,260" "8,27,8;10,48,14;19,28,22"

# Any key leaves the title; the flight runs; ESC at the Result screen
# gives the plain farewell, on a cleared graphics plane.
run 'x\033' "--graphics-png=$work/farewell.png"
expect_eq "plain farewell" "0|$(screen \
  "1: ご利用ありがとうございました" \
  "3:御感想等のメールをお待ちしてます")" "$status|$out"
check_png "farewell graphics plane" "$work/farewell.png" "" ""

# Two arguments: no title; the farewell names the user and masks the
# password one asterisk per character. Options may stand between them.
run '\033' ユーザ --pace=0 パスワード
expect_eq "two-argument farewell" "0|$(screen \
  "1: あなたの User ID は ユーザ 、 Passwordは *****です" \
  "2:ご利用ありがとうございました。")" "$status|$out"
run '\033' -- --user ''
expect_eq "empty password" "0|$(screen \
  "1: あなたの User ID は --user 、 Passwordは です" \
  "2:ご利用ありがとうございました。")" "$status|$out"

# The password leaves the visible command line while the program waits.
mkfifo "$work/keys"
"$perudan" --ui=headless alice s3cr3t-pw <"$work/keys" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/keys"
erased=no
for ((i = 0; i < 100; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  cmdline=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")
  if [[ $cmdline == *alice* && $cmdline != *s3cr3t-pw* ]]; then erased=yes; break; fi
  sleep 0.05
done
expect_eq "password erased from /proc/$pid/cmdline [$cmdline]" yes "$erased"
exec 3>&-
wait "$pid"
expect_eq "status at end of input" 0 "$?"
grep -q s3cr3t-pw "$work/out" && fail "password on the screen"

[ "$failures" -eq 0 ] && echo "all headless checks passed"
exit $((failures > 0))
