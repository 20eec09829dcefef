#!/usr/bin/env bash
# The Settings menu and the Centre-line sub-menu through the headless
# binary: their screens, the highlight, the typed values and what reaches
# the Result screen and the next Plot.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The settings block's value on ROW (22 angle, 23 speed) without the key guide.
setting() {
  sed -n "$1p" "$tmp/out" | sed 's/\([^ ]\)  *・.*/\1/'
}

run_ok 'x '
expect_screen 'Settings menu' <<'SCREEN'





















決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更
選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更
設定終了・・｢ESP｣キー        指定秒描写
                             中央線変更
SCREEN

# The prompts, each waiting on its typed line.
run_ok 'x \r80'
expect_rows 'speed prompt' 22 25 <<'ROWS'
決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更               Now 50.000000
選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更                       ↓
設定終了・・｢ESP｣キー        指定秒描写               New 80
                             中央線変更
ROWS
run_ok 'x  \r'
expect_rows 'angle prompt' 22 24 <<'ROWS'
決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更               Now 60.000000゜
選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更                       ↓
設定終了・・｢ESP｣キー        指定秒描写               New
ROWS
run_ok 'x   \r-1'
expect_rows 'instant prompt' 22 24 <<'ROWS'
決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更          希望時間を入力して下さい(s)
選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更
設定終了・・｢ESP｣キー        指定秒描写          -1
ROWS
run_ok 'x    \r'
expect_rows 'centre-line sub-menu' 22 25 <<'ROWS'
決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更                    Now  下段
選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更          New
設定終了・・｢ESP｣キー        指定秒描写              上段  中段  下段
                             中央線変更
ROWS
run_ok 'x    \r  \r'
expect_rows 'centre line set to the middle' 22 22 <<'ROWS'
決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更                    Now  中段
ROWS

# The highlight as shown: keys | keys showing the same screen | keys
# showing another. Space four times brings item 1 back; in the sub-menu
# three Spaces bring the reversed choice back.
highlights=(
  'x |x     |x  '
  'x   |x       |x    '
  'x    \r|x    \r   |x    \r '
  'x    \r |x    \r    |x    \r  '
)
for row in "${highlights[@]}"; do
  IFS='|' read -r keys same other <<<"$row"
  run_ok "$keys" --screenshot="$tmp/a.png"
  run_ok "$same" --screenshot="$tmp/b.png"
  run_ok "$other" --screenshot="$tmp/c.png"
  cmp -s "$tmp/a.png" "$tmp/b.png" || fail "highlight: '$keys' and '$same' differ"
  ! cmp -s "$tmp/a.png" "$tmp/c.png" || fail "highlight: '$keys' and '$other' look alike"
done

# Typed values: keys (ending on the Result screen) | settings row | value
# shown. A line without a number changes nothing, and the next prompt
# waits for a new line; scanf's buffering otherwise holds ("50 60").
values=(
  'x \r80\r\033|23|         ・初速度    80.000000 ｍ/s'
  'x \r-12.5e1\r\033|23|         ・初速度    -125.000000 ｍ/s'
  'x \rabc\r\033|23|         ・初速度    50.000000 ｍ/s'
  'x \rabc\r\r80\r\033|23|         ・初速度    80.000000 ｍ/s'
  'x \r-\r\r7\r\033|23|         ・初速度    7.000000 ｍ/s'
  'x \r50 60\r\r\033|23|         ・初速度    60.000000 ｍ/s'
  'x  \r45\r\033|22|         ・投射角    45.000000゜'
  'x  \rabc\r\r45\r\033|22|         ・投射角    45.000000゜'
)
for row in "${values[@]}"; do
  IFS='|' read -r keys setting_row want <<<"$row"
  run_ok "$keys"
  got=$(setting "$setting_row")
  [[ $got == "$want" ]] || fail "keys '$keys': '$got', expected '$want'"
done

# A new speed shows in the settings block at once, in the readout only
# after Return re-plots.
run_ok 'x'
sed -n 3,18p "$tmp/out" >"$tmp/default_readout"
run_ok 'x \r80\r\033'
sed -n 3,18p "$tmp/out" | cmp -s - "$tmp/default_readout" || fail "new speed changed the readout before the re-plot"
run_ok 'x \r80\r\033\r'
expect_rows 'readout after the re-plot at 80 m/s' 3 18 < <(readout 583.999878 -32.965733 40.000015 -73.797882 83.941223 \
  7.069594 282.783844 244.897888 40.000015 0.0000000 40.000015 14.139188 565.567749 40.000015 -69.282021 80.000000)

# A single instant: the instant's readout and its one ball (none below
# row 310). Without a number the instant stays 0, as it starts.
instant() {
  run_ok "x   \r$1\r" --graphics-png="$tmp/instant.png"
  expect_rows "instant '$1'" 3 7
  local green
  green=$(png_summary "$tmp/instant.png" | grep '^00ff00' || true)
  [[ $green == "$2" ]] || fail "instant '$1': ball '$green', expected '$2'"
}
instant '3' '00ff00 21 92 201 96 205 outline 12' < <(readout 75.000031 85.803795 25.000010 13.901265 28.604994)
instant '-0.2' '00ff00 21 12 296 16 300 outline 12' < <(readout -5.000002 -8.856254 25.000010 45.261265 51.706696)
instant '-1' '' < <(readout -25.000010 -48.201267 25.000010 53.101265 58.691948)
instant 'abc' '00ff00 21 17 287 21 291 outline 12' < <(readout 0.000000 0.000000 25.000010 43.301266 50.000000)

# The sub-menu's ESC leaves 27 in jiyuu_tmp_9: the next Result screen
# re-plots a full flight over the single instant, changed line or not.
run_ok 'x   \r3\r \033'
expect_rows 'menu left without the sub-menu' 3 3 < <(readout 75.000031)
run_ok 'x   \r3\r  \r\033\033'
sed -n 3,18p "$tmp/out" | cmp -s - "$tmp/default_readout" || fail "unchanged sub-menu did not re-plot"

# The middle centre line: the axis moves to row 160 (balls cross it at
# the launch and on the way down); row 290 keeps only the vertical axis.
run_ok 'x    \r  \r\033\033' --graphics-png="$tmp/middle.png"
expect_rows 'flight on the middle axis' 3 3 <<'ROWS'
                                       現在位置    　横方向  289.999939 m
ROWS
rows=$(png_summary "$tmp/middle.png" 160 290 | grep '^row')
expected_rows='row 160 0-16:ffffff 17-21:00ff00 22-237:ffffff 238-240:00ff00 241-639:ffffff
row 290 0-19:000000 20-20:ffffff 21-297:000000 298-300:00ff00 301-639:000000'
[[ $rows == "$expected_rows" ]] || fail "middle axis rows: $rows"

e2e_finish 'settings menu'
