#!/usr/bin/env bash
# --trace=FILE: the rows against the readouts the headless screen shows,
# flights ended at the edges, several flights, runs ended by a break, a
# fault or a stop inside a flight, and the old file kept when no flight
# was written.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
trace=$tmp/trace.csv
header="flight,t,x,y,vx,vy,v,drawn"

# The numbers of the readout in rows 3 to 7 of the last dump, comma-separated.
readout() { sed -n 3,7p <<<"$out" | grep -oE -- '-?([0-9]+\.[0-9]{6}|inf|nan)' | paste -sd,; }
# Row N (from 1, after the header) of the trace.
row() { sed -n "$(($1 + 1))p" "$trace"; }
# The drawn column of every row of flight F, as one string.
drawn_of() { awk -F, -v f="$1" '$1 == f {printf "%s", $8}' "$trace"; }

# The default flight: 48 instants, 47 drawn; every row's values are the
# live readout's text when the run is stopped at that ball.
run_ok 'x\033' --trace="$trace"
expect_eq "header" "$header" "$(head -1 "$trace")"
expect_eq "default flight: drawn column" "$(printf '1%.0s' $(seq 47))0" "$(drawn_of 1)"
expect_eq "default flight: rows" 49 "$(wc -l <"$trace")"
cp "$trace" "$tmp/default.csv"
for ball in $(seq 47); do
  run_ok 'x' --stop-at-ball="$ball"
  expect_eq "ball $ball against the live readout" "1,$(readout),1" "$(row "$ball" <"$tmp/default.csv")"
done
# The last instant, outside the area, is the one the Result screen shows
# (without its time).
run_ok 'x'
expect_eq "last instant against the Result screen" "$(readout)" \
  "$(row 48 | cut -d, -f3-7)"
expect_eq "last instant" "1,9.399996,234.999985,-25.931906,25.000010,-48.818695,54.847656,0" "$(row 48)"

# A pipe is written directly, each flight as it ends.
status=0
printf 'x\r\033' | "$bin" --ui=headless --trace=/dev/stdout 2>"$tmp/err" | cat >"$tmp/piped" || status=$?
expect_status "--trace=/dev/stdout" 0
expect_eq "--trace=/dev/stdout: rows of two flights" 96 "$(grep -c '^[12],' "$tmp/piped")"

# Two flights of one session (Return re-plots): the same rows, numbered 2.
run_ok 'x\r\033' --trace="$trace"
expect_eq "second flight" "$(tail -n +2 "$tmp/default.csv" | sed 's/^1,/2,/')" "$(grep '^2,' "$trace")"
expect_eq "two flights: rows" 97 "$(wc -l <"$trace")"

# Single-instant Plots (Settings menu, third item) are flights of one row,
# as the Result screen then shows it; -1 s lies below the area: not drawn.
run_ok 'x   \r3\r' --trace="$trace"
expect_eq "single instant 3 s" "2,3.000000,$(readout),1" "$(grep '^2,' "$trace")"
run_ok 'x   \r-1\r' --trace="$trace"
expect_eq "single instant -1 s" "2,-1.000000,$(readout),0" "$(grep '^2,' "$trace")"

# 100 m/s at 30 degrees leaves the screen on the right, above the ground.
run_ok 'x \r100\r \r30\r\033\r' --trace="$trace"
last=$(grep '^2,' "$trace" | tail -1)
expect_eq "right edge: last row" "2,7.199997,$(readout),0" "$last"
expect_eq "right edge: drawn column" "$(printf '1%.0s' $(seq 36))0" "$(drawn_of 2)"

# A break at the Result screen keeps both flights.
run 'x\r\003' --trace="$trace"
expect_status "break" 130
expect_eq "break: rows" 97 "$(wc -l <"$trace")"

# A fault inside the second flight (leftwards at 1e18 m/s, the column
# passes -2^63 at 9.4 s, while the ball is inside the area): the first
# flight whole, the second up to the instant whose ball could not be
# converted.
run 'x \r1e18\r \r180\r\033\r' --trace="$trace"
expect_status "fault" 129
expect_eq "fault: first flight" "$(tail -n +2 "$tmp/default.csv")" "$(grep '^1,' "$trace")"
expect_eq "fault: second flight's drawn column" "$(printf '1%.0s' $(seq 47))0" "$(drawn_of 2)"
expect_eq "fault: its last instant" 9.399996 "$(grep '^2,' "$trace" | tail -1 | cut -d, -f2)"

# Stopped inside the second flight: its rows so far, all drawn.
run_ok 'x\r' --trace="$trace" --stop-at-ball=60
expect_eq "stopped inside a flight: second flight" "$(printf '1%.0s' $(seq 13))" "$(drawn_of 2)"
expect_eq "stopped inside a flight: its last row" "2,$(readout),1" "$(tail -1 "$trace")"

# While the program waits: the old file until the first flight has ended,
# then that flight on disk at its Result screen.
live=$tmp/live.csv
echo old >"$live"
mkfifo "$tmp/keys"
"$bin" --ui=headless --trace="$live" <"$tmp/keys" >/dev/null &
pid=$!
exec 3>"$tmp/keys"
sleep 0.3  # at the title screen
expect_eq "at the title screen" old "$(cat "$live")"
printf 'x' >&3
for _ in $(seq 50); do [ "$(wc -l <"$live")" = 49 ] && break; sleep 0.1; done
expect_eq "at the first Result screen" "$(cat "$tmp/default.csv")" "$(cat "$live")"
kill -0 "$pid" 2>/dev/null || fail "the program did not wait at the Result screen"
printf '\033' >&3
exec 3>&-
wait "$pid"
expect_eq "farewell after a live trace" 0 "$?"

# The path replaced during the session (another run with the same
# --trace, an editor saving by renaming) or removed: the trace stops with
# an error and status 1, and the file now there is left alone.
for how in replaced removed; do
  rm -f "$live"  # so that only this run's first flight ends the wait below
  mkfifo "$tmp/keys-$how"
  "$bin" --ui=headless --trace="$live" <"$tmp/keys-$how" >/dev/null 2>"$tmp/err" &
  pid=$!
  exec 3>"$tmp/keys-$how"
  printf 'x' >&3
  for _ in $(seq 100); do [ "$(wc -l 2>/dev/null <"$live")" = 49 ] && break; sleep 0.1; done
  if [[ $how == replaced ]]; then
    echo theirs >"$tmp/theirs.csv" && mv "$tmp/theirs.csv" "$live"
  else
    rm "$live"
  fi
  printf '\r\033' >&3
  exec 3>&-
  status=0
  wait "$pid" || status=$?
  expect_eq "path $how" "1|perudan: cannot write '$live': the file was replaced or removed during the run, so the flights after that are not in it" \
    "$status|$(<"$tmp/err")"
  [[ $how == removed ]] || expect_eq "path $how: their file" theirs "$(cat "$live")"
  [[ $how == replaced ]] || [[ ! -e $live ]] || fail "path $how: a file is back"
done

# A full disk (a small tmpfs, mounted where the test runs as root): the
# file ends after the last whole flight, never inside a row.
full=$tmp/full
mkdir "$full"
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { if mountpoint -q "$full"; then umount "$full"; fi; }
if mount -t tmpfs -o size=12k perudan-full "$full" 2>/dev/null; then
  run "x$(printf '\\r%.0s' $(seq 10))\033" --trace="$full/t.csv"
  expect_eq "full disk" "1|perudan: cannot write '$full/t.csv': No space left on device" "$status|$err"
  rows=$(tail -n +2 "$full/t.csv" | wc -l)
  [[ $(tail -c 1 "$full/t.csv" | od -An -c) == *'\n'* ]] || fail "full disk: the file ends inside a row"
  awk -F, 'NR > 1 && NF != 8 {exit 1}' "$full/t.csv" || fail "full disk: a row cut short"
  ((rows > 0 && rows % 48 == 0)) || fail "full disk: $rows rows, not whole flights"
  umount "$full"
else
  echo "skipped: full disk (mounting a tmpfs needs root)"
fi

# No flight written: an existing file stays as it was, and no temporary
# file is left beside it.
mkdir "$tmp/keep"
echo old >"$tmp/keep/t.csv"
run '' --trace="$tmp/keep/t.csv"
expect_status "run ended at the title" 0
env -u WAYLAND_DISPLAY DISPLAY= "$bin" --ui=window --trace="$tmp/keep/t.csv" </dev/null >/dev/null 2>&1
expect_eq "failed start: status" 1 "$?"
expect_eq "old file kept" old "$(cat "$tmp/keep/t.csv")"
expect_eq "no temporary file" t.csv "$(ls -A "$tmp/keep")"

# Bad paths are reported before the run, in one line.
run 'x' --trace="$tmp/missing/t.csv"
expect_status "missing folder" 1
expect_eq "missing folder" "perudan: cannot open '$tmp/missing/t.csv' for writing: No such file or directory" "$err"
run 'x' --trace="$tmp/same" --screenshot="$tmp/same"
expect_status "same file" 2
expect_eq "same file" "perudan: --screenshot and --trace name the same file '$tmp/same'" "$err"

e2e_finish trace
