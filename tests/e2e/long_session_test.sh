#!/usr/bin/env bash
# Long headless sessions: random key streams (fixed seeds) weighted towards
# the program's keys. Each run must end normally (farewell or end of the
# keys), on a break, or with a floating-point fault status; never a crash,
# a hang, a sanitizer report or a missing screen dump.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# keys.py SEED COUNT BREAKS: a key to leave the title screen, then COUNT
# keys; BREAKS says whether Ctrl-C (3) is among them. ESC comes mostly
# after a Space: that pair never reaches the farewell (Space leaves the
# Result screen first, is blank in a typed line, moves a menu's cursor),
# while a lone ESC on the Result screen ends the run, so it is rare.
cat >"$tmp/keys.py" <<'PY'
import random, sys
seed, count, breaks = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == '1'
weighted = [(b'\r', 120), (b' ', 120), (b' \x1b', 40), (b'+', 60), (b'-', 90), (b'.', 40), (b'e', 2),
            (b'\b', 60), (b'\x82', 4), (b'\xa0', 4)]
weighted += [(bytes([c]), 30) for c in b'0123456789']
weighted += [(bytes([c]), 5) for c in b'abcxyzEQ']
if breaks:
    weighted.append((b'\x03', 1))
keys, weights = zip(*weighted)
rng = random.Random(seed)
sys.stdout.buffer.write(b'x' + b''.join(rng.choices(keys, weights, k=count)))
PY

farewell=$(printf '\xe3\x81\x94\xe5\x88\xa9\xe7\x94\xa8')  # "ご利用", the start of both farewells
reached_end=0
session() {  # SEED COUNT BREAKS
  local seed=$1 count=$2 breaks=$3
  python3 "$tmp/keys.py" "$seed" "$count" "$breaks" >"$tmp/keys"
  timeout 120 "$bin" --ui=headless <"$tmp/keys" >"$tmp/out" 2>"$tmp/err"
  local status=$? what
  case $status in
    0) if grep -q "$farewell" "$tmp/out"; then what="farewell"; else what="end of keys"; reached_end=$((reached_end + 1)); fi ;;
    129 | 131 | 132) what="fault" ;;
    130) what="break" ;;
    124) fail "seed $seed: no end within 120 s"; return ;;
    *) fail "seed $seed: status $status: $(head -c 2000 "$tmp/err")"; return ;;
  esac
  echo "seed $seed, $count keys: status $status ($what)"
  [ "$(wc -l <"$tmp/out")" -eq 25 ] || fail "seed $seed: the screen dump is not 25 lines"
  if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error' "$tmp/err"; then
    fail "seed $seed: sanitizer report: $(head -c 2000 "$tmp/err")"
  fi
}

for seed in 1 2 3 4 5 6; do session "$seed" 20000 0; done
session 7 20000 1
# The streams must really make long sessions, not all end at an early ESC.
[ "$reached_end" -gt 0 ] || fail "every session ended before the end of its keys"

e2e_finish 'long sessions'
