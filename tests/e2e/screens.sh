# shellcheck shell=bash
# Golden screens that several end-to-end scripts expect, kept once; lib.sh
# sources this file. Each function prints rows of the headless dump.

# The plain farewell (ESC on the Result screen), all 25 rows.
farewell_screen() {
  printf '%s\n' ' ご利用ありがとうございました' '' '御感想等のメールをお待ちしてます'
  printf '\n%.0s' {4..25}
}

# The farewell of the two-argument mode, all 25 rows: USER as given, the
# password as MASK (one asterisk per character).
two_argument_farewell_screen() {  # USER MASK
  printf '%s\n' " あなたの User ID は $1 、 Passwordは $2です" 'ご利用ありがとうございました。'
  printf '\n%.0s' {3..25}
}

# The readout block (rows 3 to 18, from the left of column 40): one row
# for each VALUE given, in the order the program prints them, so the first
# five are the readout of the instant shown. The rows are printf formats
# of one value; plot_test.sh hands them to its Python.
readout_rows=(
  '現在位置    　横方向  %s m'
  '            　縦方向  %s m'
  '現在のSpeed 　横方向  %s m/s'
  '            　縦方向  %s m/s'
  '            　合成    %s m/s'
  '最高点の時間          %s s'
  '最高点の位置　横方向  %s m'
  '            　縦方向  %s m'
  '最高点のSpeed 横方向  %s m/s'
  '            　縦方向  %s m/s'
  '            　合成    %s m/s'
  '高さ０の時間　        %s s'
  '高さ０の位置　横方向  %s m'
  '高さ０のSpeed 横方向  %s m/s'
  '            　縦方向  %s m/s'
  '            　合成    %s m/s'
)
readout() {  # VALUE...
  local i
  for ((i = 1; i <= $#; i++)); do
    # shellcheck disable=SC2059  # the rows are the formats
    printf "%39s${readout_rows[i - 1]}\n" '' "${!i}"
  done
}
