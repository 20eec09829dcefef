#!/usr/bin/env bash
# Under a virtual X server: F8 holds a flight in real pace after the ball
# on screen, F7 draws exactly one ball more (and its readout), F8 again
# lets the flight finish, with the rest of it in its own time; the
# pictures are the headless program's of the same ball, and the final
# screen and the trace those of a flight never held.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
# shellcheck source=x_lib.sh
source "$here/x_lib.sh"
x_start_server
x_first_flight
run '' --trace="$tmp/unpaused.csv" alice pw
balls=$(grep -c ',1$' "$tmp/unpaused.csv")
pictures=()
for n in $(seq "$balls"); do
  run '' --stop-at-ball="$n" --screenshot="$tmp/ball$n.png" alice pw
  pictures+=("$tmp/ball$n.png")
done

# ball_shown: the number of the ball whose picture the window shows (0
# for none of them).
ball_shown() { x_dump "$tmp/held.xwd" && python3 "$here/x_window.py" which "$tmp/held.xwd" "${pictures[@]}"; }
# ball_becomes N: until the window shows ball N (20 s at most).
ball_becomes() {
  for _ in $(seq 40); do
    [[ $(ball_shown) == "$1" ]] && return 0
    sleep 0.5
  done
  return 1
}

if x_start --scale=1 --pace=real --trace="$tmp/held.csv" alice pw; then
  sleep 1.5
  keys F8
  held=0
  for _ in $(seq 20); do
    held=$(ball_shown)
    ((held > 0)) && break
    sleep 0.25
  done
  if ((held == 0 || held >= balls - 1)); then
    fail "F8: the window shows no ball of the flight held (ball $held of $balls)"
  else
    echo "held at ball $held of $balls"
    sleep 1.5
    expect_eq "held for 1.5 s: the ball shown" "$held" "$(ball_shown)"
    keys F7
    ball_becomes $((held + 1)) || fail "F7: ball $((held + 1)) never shown (now $(ball_shown))"
    sleep 1
    expect_eq "F7 once: the ball shown a second later" $((held + 1)) "$(ball_shown)"
    keys F8
    went_on=$(date +%s.%N)
    x_wait_shown "F8 again: the flight's end" "$tmp/first.png" 30
    # The balls left take their real time still (0.2 s each, all but the
    # first after going on): none of the time held was spent on them.
    python3 -c 'import sys, time; sys.exit(time.time() - float(sys.argv[1]) < 0.2 * (int(sys.argv[2]) - 1) * 0.9)' \
      "$went_on" $((balls - held - 2)) || fail "F8 again: the rest of the flight came sooner than its time"
  fi
  x_break "Ctrl-C on the Result screen"
  cmp -s "$tmp/unpaused.csv" "$tmp/held.csv" || fail "the trace of the held flight differs from the unpaused one's"
fi

e2e_finish window_pause_test
