#!/usr/bin/env bash
# --language=en through the headless binary: each stage's screen in
# English, and a bad value refused like every bad option.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

en() {  # KEYS [ARG...]
  run "$1" --language=en "${@:2}"
  expect_status "keys '$1'" "${expected_status:-0}"
}

en ''
expect_screen 'title' <<'SCREEN'







                          Perudan

                                               Version 1.0








                           Press any key to start






SCREEN

en x --stop-at-ball=24
expect_rows 'a flight at its 24th ball' 1 8 <<'ROWS'


         Time        4.600000 s        Position    horiz.  115.000038 m
                                                   vert.   95.501823 m
                                       Velocity    horiz.  25.000010 m/s
                                                   vert.   -1.778734 m/s
                                                   speed   25.063208 m/s

ROWS

en x
expect_screen 'Result screen' <<'SCREEN'


                                       Now position  horiz.  234.999985 m
                                                     vert.   -25.931906 m
                                       Now velocity  horiz.  25.000010 m/s
                                                     vert.   -48.818695 m/s
                                                     speed   54.847656 m/s
                                       Highest point time    4.418496 s
                                         position    horiz.  110.462440 m
                                                     vert.   95.663239 m
                                         velocity    horiz.  25.000010 m/s
                                                     vert.   0.0000000 m/s
                                                     speed   25.000010 m/s
                                       Back to height 0 time 8.836992 s
                                         position    horiz.  220.924896 m
                                         velocity    horiz.  25.000010 m/s
                                                     vert.   -43.301262 m/s
                                                     speed   49.999996 m/s


 Settings                                Key guide
         Angle (deg) 60.000000                   Change settings [Space]
         Init. speed 50.000000 m/s               Plot again      [Return]
         Interval    0.200000 s                  Quit            [ESC]
              (Up: + key  Down: - key)
SCREEN

en "x$(printf -- '-%.0s' {1..22})"
expect_rows 'the slowest continuous interval' 21 25 <<'ROWS'
 Settings                                Key guide
         Angle (deg) 60.000000                   Change settings [Space]
         Init. speed 50.000000 m/s               Plot again      [Return]
         Continuous Slow                         Quit            [ESC]
              (Up: + key  Down: - key)
ROWS

en 'x '
expect_rows 'Settings menu' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)
Next item   [Space]          Angle(deg)
Done        [ESC]            Instant t
                             Centreline
ROWS

en 'x \r80'
expect_rows 'speed prompt' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)               Now 50.000000
Next item   [Space]          Angle(deg)                       v
Done        [ESC]            Instant t                New 80
                             Centreline
ROWS

en 'x  \r'
expect_rows 'angle prompt' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)               Now 60.000000
Next item   [Space]          Angle(deg)                       v
Done        [ESC]            Instant t                New
                             Centreline
ROWS

en 'x   \r-1'
expect_rows 'instant prompt' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)          Type the instant t (s)
Next item   [Space]          Angle(deg)
Done        [ESC]            Instant t           -1
                             Centreline
ROWS

en 'x    \r'
expect_rows 'centre-line sub-menu' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)                    Now  Low
Next item   [Space]          Angle(deg)          New
Done        [ESC]            Instant t               Top   Mid   Low
                             Centreline
ROWS

en 'x    \r \r'
expect_rows 'centre line changed to the top' 21 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)                    Now  Top
Next item   [Space]          Angle(deg)          New
Done        [ESC]            Instant t               Top   Mid   Low
                             Centreline
ROWS

en 'x\033'
expect_screen 'farewell' <<'SCREEN'
 Thank you for using Perudan.

We look forward to your comments






















SCREEN

en '\033' alice s3cr
expect_screen 'two-argument farewell' <<'SCREEN'
 Your User ID is alice, Password is ****.
Thank you for using Perudan.























SCREEN

# A fault's message is the run-time library's own, in English already.
expected_status=132 en 'x \r1e39\r'
expect_rows 'an overflow at the speed prompt' 19 25 <<'ROWS'

Carry out   [Return]         Speed(m/s)               Now 50.000000
Next item   [Space]          Angle(deg)                       v
Done        [ESC]            Instant t                New 1e39
                             Centreline
run-time error M6104: MATH
- floating-point error: overflow
ROWS
expect_eq 'the fault on standard error' $'\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r' "$err"

invoke '' --language=fr
expect_status '--language=fr' 2
expect_eq '--language=fr' "perudan: invalid value 'fr' for '--language' (ja or en)
Try 'perudan --help'." "$err"

e2e_finish english_test
