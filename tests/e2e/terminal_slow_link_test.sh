#!/usr/bin/env bash
# The terminal front-end over a slow link, played by a pseudo-terminal
# that reads a fixed number of bytes a second (fake_terminal.py), in kitty
# images, replayed as kitty shows them (kitty_picture.py): the flight's
# frames wait while the link is busy, so far fewer go, yet the Result
# screen shows the very picture a terminal that keeps up shows; keys typed
# meanwhile still count (ESC reaches the farewell); a terminal that keeps
# up gets a frame for every ball; and no image is left over the shell at
# the end, nor after an ending signal.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 - "$bin" <<'PY' || fail "the cases marked FAIL above"
import os
import signal
import sys

from fake_terminal import FakeTerminal
from kitty_picture import KittyScreen

binary = sys.argv[1]
RATE = 20000  # bytes a second
BALLS = 47  # of the default flight
failed = False


def check(what, ok, detail=''):
    global failed
    if not ok:
        failed = True
        print(f'FAIL: {what} {detail}')


def start():
    # 8 x 17-pixel cells; two arguments: the flight starts at once.
    return FakeTerminal([binary, '--ui=terminal', '--terminal-format=kitty', 'alice', 'pw'], x_pixels=640,
                        y_pixels=425)


def until_quiet(t, rate):
    while True:
        before = len(t.output)
        t.read(1, rate)
        if len(t.output) == before:
            return


def shown(output):
    screen = KittyScreen(8, 17)
    screen.feed(output)
    return screen


runs = {}
for name, rate in (('keeping up', None), ('slow', RATE)):
    t = start()
    until_quiet(t, rate)
    runs[name] = t.output
    t.type(b'\x1b')
    how = t.ended(5)
    t.read(0.5)
    check(f'{name}: ESC at the Result screen', how == 'exit 0', f'ended as {how!r}')
    check(f'{name}: images left at the end', not shown(t.output).images, f'{len(shown(t.output).images)} left')
    t.close()
fast, slow = (runs[name].count(b'\x1b_Ga=T') for name in ('keeping up', 'slow'))
check('keeping up: a frame for every ball', fast >= BALLS, f'{fast} images')
check('slow: frames held back', slow < fast // 2, f'{slow} images against {fast}')
check('slow: the Result screen as a terminal that keeps up shows it',
      shown(runs['slow']).picture(640, 425) == shown(runs['keeping up']).picture(640, 425))

# ESC typed in the middle of the flight over the slow link: taken while
# frames wait, the farewell follows the flight.
t = start()
t.read(0.3, RATE)
t.type(b'\x1b')
until_quiet(t, RATE)
how = t.ended(1)
check('slow: ESC during the flight', how == 'exit 0', f'ended as {how!r}')
t.close()

# An ending signal in the middle of the flight takes the images too.
t = start()
t.read(0.3)
os.kill(t.pid, signal.SIGTERM)
how = t.ended(3)
t.read(0.5)
check('SIGTERM mid-flight', how == f'signal {signal.SIGTERM}', f'ended as {how!r}')
check('SIGTERM mid-flight: images left', not shown(t.output).images, f'{len(shown(t.output).images)} left')
t.close()
sys.exit(1 if failed else 0)
PY

e2e_finish terminal_slow_link
