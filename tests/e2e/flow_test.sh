#!/usr/bin/env bash
# Program flow through the headless binary: the stage each key script ends
# on, the title screen (text and frame), both farewells, and breaks.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The stage whose screen the dump shows (the Plot never waits for a key).
stage_of() {
  if grep -q 'ご利用ありがとうございました' "$tmp/out"; then echo farewell
  elif grep -q '何かキーを押して下さい' "$tmp/out"; then echo title
  elif grep -q 'キーガイド' "$tmp/out"; then echo result
  elif grep -q 'Now  .段' "$tmp/out"; then echo centre_line
  elif grep -q '希望時間を入力して下さい' "$tmp/out"; then echo instant_prompt
  elif grep -q '↓' "$tmp/out"; then echo value_prompt
  elif grep -q '決定・・・・' "$tmp/out"; then echo settings
  else echo unknown; fi
}

# Keys | arguments | stage the run ends on. A key on the title screen only
# leaves it; x stands for any key there.
transitions=(
  '||title'
  '|one|title'
  '|one two three|title'
  '|user pass|result'
  '\r||result'
  '\033||result'
  'x||result'
  'xq5\t||result'
  'x\033||farewell'
  'x+\033||farewell'
  'x-\033||farewell'
  'x\r\033||farewell'
  'x ||settings'
  'x q\t||settings'
  'x \033||result'
  'x \033\033||farewell'
  'x \r||value_prompt'
  'x \r80\r||settings'
  'x  \r||value_prompt'
  'x  \r45\r\033||result'
  'x   \r||instant_prompt'
  'x   \r3\r||result'
  'x    \r||centre_line'
  'x    \r \r||centre_line'
  'x    \r\033||settings'
  'x    \r\033\033||result'
  'x    \r\033\033\033||farewell'
  ' \033|user pass|result'
  '\033|user pass|farewell'
)
for row in "${transitions[@]}"; do
  IFS='|' read -r keys args want <<<"$row"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run "$keys" $args
  got=$(stage_of)
  [[ $got == "$want" ]] || fail "keys '$keys' args '$args': ends on $got, expected $want"
  expect_status "keys '$keys' args '$args'" 0
done

# Title screen: the three texts, and the yellow frame as the only drawing.
run '' --graphics-png="$tmp/title.png"
expect_status title 0
expect_screen title <<'SCREEN'







                          ペルダン

                                               Version １．０








                           何かキーを押して下さい






SCREEN
frame=$(png_summary "$tmp/title.png")
# 331 x 181 pixels, every one of the 1020 on the outline.
[[ $frame == 'ffff00 1020 170 80 500 260 outline 1020' ]] || fail "title frame: $frame"

# Plain farewell: graphics cleared, thanks on rows 1 and 3.
run 'x\033' --graphics-png="$tmp/farewell.png"
expect_status 'plain farewell' 0
expect_screen 'plain farewell' < <(farewell_screen)
drawn=$(png_summary "$tmp/farewell.png")
[[ -z $drawn ]] || fail "farewell graphics not cleared: $drawn"

# Two-argument farewell: one asterisk per password character.
run '\033' 'たろう' 'パス1x'
expect_status 'two-argument farewell' 0
expect_screen 'two-argument farewell' < <(two_argument_farewell_screen たろう '****')
run '\033' guest ''
expect_screen 'empty password' < <(two_argument_farewell_screen guest '')

# A break ends the run at once, at any wait, without the farewell.
breaks=(
  '\003|title'
  'x\003|result'
  'x \r12\003|value_prompt'
  'x   \r\003|instant_prompt'
  'x    \r\003|centre_line'
)
for row in "${breaks[@]}"; do
  IFS='|' read -r keys want <<<"$row"
  run "$keys\033\033\033"
  expect_status "break '$keys'" 130
  got=$(stage_of)
  [[ $got == "$want" ]] || fail "break '$keys': ends on $got, expected $want"
done

e2e_finish flow
