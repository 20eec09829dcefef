#!/usr/bin/env python3
"""How far the terminal front-end falls behind on a slow link: perudan in
a pseudo-terminal (tests/e2e/fake_terminal.py) that reads at a fixed
number of bytes a second, in 80 x 25 cells of 8 x 17 pixels, against the
same run read as fast as it comes. Prints figures only.

    bench/terminal_link_bench.py [PATH/TO/perudan [RATE [FORMAT...]]]

RATE: bytes a second (default 20000); formats default to sixels kitty.
For each: the default flight's last byte after the fast run's (the lag at
its end), a Slow flight at --pace=real likewise, ESC typed mid-flight to
the farewell's last byte, and the bytes each run wrote.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'e2e'))
from fake_terminal import FakeTerminal  # noqa: E402

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build/perudan')
rate = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
formats = sys.argv[3:] or ['sixels', 'kitty']
SLOW_KEYS = b'-' * 22 + b'\r'  # the interval down to continuous Slow, then plot


def quiet(term, rate, gap=1.5, limit=120):
    """Reads until nothing has come for `gap` seconds; the time of the last byte."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        before = len(term.output)
        term.read(gap, rate)
        if len(term.output) == before:
            break
    return term.arrivals[-1][0] if term.arrivals else start


def session(fmt, rate, pace_real=False, escape_after=None):
    args = [binary, '--ui=terminal', f'--terminal-format={fmt}', 'alice', 'pw']
    if pace_real:
        args.insert(2, '--pace=real')
    term = FakeTerminal(args, rows=25, columns=80, x_pixels=640, y_pixels=425)
    try:
        start = time.monotonic()
        if escape_after is not None:
            term.read(escape_after, rate)
            pressed = time.monotonic()
            term.type(b'\x1b')
            return quiet(term, rate) - pressed, len(term.output)
        if pace_real:
            quiet(term, None)  # the first flight, at full speed
            term.type(SLOW_KEYS)
            start = time.monotonic()
        return quiet(term, rate) - start, len(term.output)
    finally:
        term.close()


for fmt in formats:
    print(f'--terminal-format={fmt}, read at {rate} B/s against as fast as it comes')
    fast_end, fast_bytes = session(fmt, None)
    slow_end, slow_bytes = session(fmt, rate)
    print(f'  default flight: last byte {slow_end - fast_end:5.2f} s after the fast run\'s '
          f'({slow_end:.2f} s against {fast_end:.2f} s from the start); bytes {slow_bytes} against {fast_bytes}')
    fast_end, fast_bytes = session(fmt, None, pace_real=True)
    slow_end, slow_bytes = session(fmt, rate, pace_real=True)
    print(f'  Slow flight, --pace=real: last byte {slow_end - fast_end:5.2f} s after the fast run\'s '
          f'({slow_end:.2f} s against {fast_end:.2f} s from Return); bytes {slow_bytes} against {fast_bytes}')
    to_farewell, _ = session(fmt, rate, escape_after=0.4)
    print(f'  ESC 0.4 s into the default flight: the farewell\'s last byte {to_farewell:.2f} s later')
