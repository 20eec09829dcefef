#!/usr/bin/env bash
# --flights=FILE: one row per flight whose Result screen was shown, its
# values as that screen printed them; none for a flight ended by a fault
# or inside its run; the file's safety as the trace's (refused at start,
# on disk at each Result screen, whole rows on a full disk, the old file
# kept when no row was written).
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
flights=$tmp/flights.csv
header="flight,angle,speed,interval,top_t,top_y,zero_t,zero_x"

# The Result screen of the last dump as a row of the table, without the
# flight's number: the settings block (angle, speed, interval as a number
# or a mode's name), the highest point's time and height, the return to
# height 0's time and distance.
number() { sed -n "$1p" "$tmp/out" | grep -oE -- '-?([0-9]+\.[0-9]{6}|inf|nan)' | tail -1; }
shown_row() {
  local interval
  interval=$(number 24)
  [[ -n $interval ]] || interval=$(sed -n 24p "$tmp/out" | grep -oE 'High|Middle|Slow' | tr '[:upper:]' '[:lower:]')
  echo "$(number 22),$(number 23),$interval,$(number 8),$(number 10),$(number 14),$(number 15)"
}

# Four flights: the default; 30 m/s at 45 degrees with the interval one
# step up; the interval stepped down to High; a single instant (3 s). Each
# row against the Result screen that its flight led to.
keys=('x' ' \r30\r \r45\r\033+\r' "$(printf -- '-%.0s' $(seq 21))\r" '  \r3\r')
typed=''
for n in 1 2 3 4; do
  typed+=${keys[n - 1]}
  run_ok "$typed" --flights="$flights"
  expect_eq "after flight $n: rows" $((n + 1)) "$(wc -l <"$flights")"
  expect_eq "flight $n against its Result screen" "$n,$(shown_row)" "$(tail -1 "$flights")"
done
expect_eq "header" "$header" "$(head -1 "$flights")"
expect_eq "the High flight" "3,45.000000,30.000000,high" "$(sed -n 4p "$flights" | cut -d, -f1-4)"
expect_eq "the default flight" "1,60.000000,50.000000,0.200000,4.418496,95.663239,8.836992,220.924896" \
  "$(sed -n 2p "$flights")"
cp "$flights" "$tmp/four.csv"

# The Result screen shown again ("+", "-", the Settings menu and back)
# adds no row; a break there keeps the flight's.
run 'x+- \033\003' --flights="$flights"
expect_status "break at the Result screen" 130
expect_eq "Result screen shown again, then a break" "$header
$(sed -n 2p "$tmp/four.csv")" "$(cat "$flights")"

# A fault inside the second flight (leftwards at 1e18 m/s): only the first
# flight's row. A run stopped inside the second flight: the same.
run 'x \r1e18\r \r180\r\033\r' --flights="$flights"
expect_status "fault" 129
expect_eq "fault: rows" "$header
1,60.000000,50.000000,0.200000,4.418496,95.663239,8.836992,220.924896" "$(cat "$flights")"
run_ok 'x\r' --flights="$flights" --stop-at-ball=60
expect_eq "stopped inside the second flight: rows" 2 "$(wc -l <"$flights")"

# Refused at start: a folder that does not exist, and the same file as
# --trace; the old file kept when no row was written, with no temporary
# file beside it.
run 'x' --flights="$tmp/none/f.csv"
expect_eq "missing folder" "1|perudan: cannot open '$tmp/none/f.csv' for writing: No such file or directory" "$status|$err"
run 'x' --flights="$flights" --trace="$flights"
expect_status "same file as --trace" 2
expect_eq "same file as --trace: message" "perudan: --trace and --flights name the same file '$flights'" "$err"
mkdir "$tmp/keep"
echo old >"$tmp/keep/f.csv"
run '' --flights="$tmp/keep/f.csv"
run 'x' --flights="$tmp/keep/f.csv" --stop-at-ball=5
expect_eq "old file kept" old "$(cat "$tmp/keep/f.csv")"
expect_eq "no temporary file" f.csv "$(ls -A "$tmp/keep")"

# While the program waits at the first Result screen, its row is on disk.
mkfifo "$tmp/keys"
"$bin" --ui=headless --flights="$tmp/live.csv" <"$tmp/keys" >/dev/null &
pid=$!
exec 3>"$tmp/keys"
printf 'x' >&3
for _ in $(seq 50); do [ "$(wc -l 2>/dev/null <"$tmp/live.csv")" = 2 ] && break; sleep 0.1; done
expect_eq "at the first Result screen" "$(head -2 "$tmp/four.csv")" "$(cat "$tmp/live.csv" 2>/dev/null)"
printf '\033' >&3
exec 3>&-
wait "$pid"
expect_eq "farewell after a live table" 0 "$?"

# A full disk (a small tmpfs, where the test runs as root): the file ends
# after the last whole row.
full=$tmp/full
mkdir "$full"
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { if mountpoint -q "$full"; then umount "$full"; fi; }
if mount -t tmpfs -o size=4k perudan-full "$full" 2>/dev/null; then
  run "x$(printf '\\r%.0s' $(seq 100))\033" --flights="$full/f.csv"
  expect_eq "full disk" "1|perudan: cannot write '$full/f.csv': No space left on device" "$status|$err"
  [[ $(tail -c 1 "$full/f.csv" | od -An -c) == *'\n'* ]] || fail "full disk: the file ends inside a row"
  awk -F, 'NR > 1 && NF != 8 {exit 1}' "$full/f.csv" || fail "full disk: a row cut short"
  umount "$full"
else
  echo "skipped: full disk (mounting a tmpfs needs root)"
fi

e2e_finish flights_test
