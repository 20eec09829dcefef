#!/usr/bin/env bash
# The Result screen through the headless binary: the full screen after the
# default flight, the separator, the drawing-interval steps as printed, and
# keys it ignores.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Any key leaves the title screen; the default flight follows.
run_ok 'x' --graphics-png="$tmp/result.png"
expect_screen 'Result screen after the default flight' < <(
  printf '\n\n'
  readout 234.999985 -25.931906 25.000010 -48.818695 54.847656 4.418496 110.462440 95.663239 25.000010 0.0000000 \
    25.000010 8.836992 220.924896 25.000010 -43.301262 49.999996
  printf '\n\n'
  cat <<'ROWS'
 現在の設定                              キーガイド
         ・投射角    60.000000゜                 ・設定変更････｢ｽﾍﾟｰｽ｣キー
         ・初速度    50.000000 ｍ/s              ・再描写･･････｢ﾘﾀｰﾝ｣キー
         ・描写間隔  0.200000 s/回               ・終了････････｢ESP｣キー
              (Up･･｢+｣Key Down･･｢-｣Key)
ROWS
)
separator=$(png_summary "$tmp/result.png" 315)
[[ $separator == *$'\nrow 315 0-639:ffffff' ]] || fail "separator at row 315: ${separator##*$'\n'}"

# Keys no table lists change nothing, on either plane.
cp "$tmp/out" "$tmp/untouched"
run_ok 'xqZ5\t\010' --graphics-png="$tmp/ignored.png"
cmp -s "$tmp/out" "$tmp/untouched" || fail "an ignored key changed the text plane"
cmp -s "$tmp/ignored.png" "$tmp/result.png" || fail "an ignored key changed the graphics plane"

# The drawing-interval line of the dump (row 24 up to the key guide).
interval() {
  local line
  line=$(sed -n 24p "$tmp/out")
  line=${line%%・終了*}
  printf '%s\n' "${line%"${line##*[! ]}"}"
}

expect_interval() {
  run_ok "x$1"
  local got
  got=$(interval)
  [[ $got == "         ・描写間隔  $2" ]] || fail "keys '$1': '$got', expected '$2'"
}

expect_interval '' '0.200000 s/回'

# "-" from the default: 0.01 s less each time, then High, Middle, Slow.
down=(0.190000 0.180000 0.170000 0.160000 0.150000 0.140000 0.130000 0.120000 0.110000 0.100000
  0.090000 0.080000 0.070000 0.060000 0.050000 0.040000 0.030000 0.020000 0.010000)
keys=''
for value in "${down[@]}"; do
  keys+='-'
  expect_interval "$keys" "$value s/回"
done
for mode in High Middle Slow Slow; do
  keys+='-'
  expect_interval "$keys" "連続 $mode"
done

# "+" from Slow: Middle, High, then the fixed interval from 0.01 s.
for shown in '連続 Middle' '連続 High' '0.010000 s/回' '0.020000 s/回' '0.030000 s/回'; do
  keys+='+'
  expect_interval "$keys" "$shown"
done

# "+" without end: clamped to 5 s on entry; "-" steps down from there.
many=$(printf '+%.0s' {1..500})
expect_interval "$many" '5.000000 s/回'
expect_interval "$many-" '4.990000 s/回'

e2e_finish 'result screen'
