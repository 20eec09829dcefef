#!/usr/bin/env bash
# --speed, --angle, --interval and --centre-line: the first Result screen
# of a run started with them is, plane for plane and in exit status, the
# Result screen of the second flight of a run that sets the same values
# through the Settings menu, the "+" and "-" keys and the Centre-line
# sub-menu; values the program would not take are refused with status 2.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# repeat TEXT N: TEXT N times (none for 0).
repeat() { for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
minus() { repeat - "$1"; }
plus() { repeat + "$1"; }

# keys_for SPEED ANGLE KEYS LINE: the keys that set them after the first
# flight: the interval keys, the menu's first two items (when given), then
# the sub-menu (Space LINE times from lower, Return), whose ESC ESC plots.
keys_for() {
  local speed=$1 angle=$2 interval=$3 line=$4 keys
  keys=$interval
  keys+=" "
  [[ -n $speed ]] && keys+="\r$speed\r"
  keys+=" "
  [[ -n $angle ]] && keys+="\r$angle\r"
  keys+="  \r$(repeat ' ' "$line")\r\033\033"
  printf '%s' "$keys"
}

# case NAME OPTIONS SPEED ANGLE INTERVAL-KEYS LINE-SPACES: the options'
# first Result screen against the keys' second one.
case_() {
  local name=$1 options=$2
  # shellcheck disable=SC2086  # the options are words
  run '' $options --screenshot="$tmp/options.png" --graphics-png="$tmp/options-g.png" alice pw
  local option_status=$status option_out=$out
  run "$(keys_for "$3" "$4" "$5" "$6")" --screenshot="$tmp/keys.png" --graphics-png="$tmp/keys-g.png" alice pw
  expect_eq "$name: status" "$status" "$option_status"
  expect_eq "$name: text plane" "$out" "$option_out"
  same_png "$tmp/options-g.png" "$tmp/keys-g.png" || fail "$name: graphics plane differs"
  same_png "$tmp/options.png" "$tmp/keys.png" || fail "$name: screen differs"
}


case_ "speed and angle" "--speed=40 --angle=45" 40 45 '' 0
case_ "a speed rounded to float" "--speed=80.123456789" 80.123456789 '' '' 0
case_ "zero" "--speed=0 --angle=0" 0 0 '' 0
case_ "negative" "--speed=-12.5 --angle=-30" -12.5 -30 '' 0
case_ "an angle past the sine's range" "--angle=1e30" '' 1e30 '' 0
case_ "a speed whose flight overflows" "--speed=1e30" 1e30 '' '' 0
case_ "beyond the double range" "--speed=1e400" 1e400 '' '' 0
case_ "an interval between two steps" "--interval=0.2351" '' '' "$(plus 4)" 0
case_ "an interval down to its last step" "--interval=0.01" '' '' "$(minus 19)" 0
case_ "the longest interval" "--interval=5" '' '' "$(plus 480)" 0
case_ "high" "--interval=high" '' '' "$(minus 20)" 0
case_ "middle" "--interval=middle --centre-line=upper" '' '' "$(minus 21)" 1
case_ "slow" "--interval=slow --centre-line=middle" '' '' "$(minus 22)" 2
case_ "lower" "--centre-line=lower --speed=30" 30 '' '' 3

# Refused, with what is accepted.
number="a number as the Settings menu takes it, such as 40, -2.5 or 1e3, up to about 3.4e38"
interval="high, middle, slow, or seconds from 0.01 to 5, to the nearest step of 0.01 that the + and - keys reach"
while IFS='|' read -r option accepted; do
  run '' "$option" alice pw
  expect_status "$option" 2
  expect_eq "$option: message" "perudan: invalid value '${option#*=}' for '${option%%=*}' ($accepted)" \
    "$(head -1 <<<"$err")"
done <<EOF_CASES
--speed=fast|$number
--speed=40m|$number
--angle=1e39|$number
--angle=--1|$number
--interval=0.004|$interval
--interval=5.01|$interval
--interval=-0.2|$interval
--interval=High|$interval
--centre-line=top|upper, middle or lower
EOF_CASES

e2e_finish start_settings_test
