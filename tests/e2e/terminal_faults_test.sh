#!/usr/bin/env bash
# The terminal front-end against a terminal that misbehaves, played by a
# pseudo-terminal (fake_terminal.py): one that stops reading still lets
# every ending signal and Ctrl-Z through, with its settings given back;
# sizes no terminal has are refused and the picture stays bounded (a
# memory limit turns a runaway into a failure); an answer split in transit
# is not taken for the ESC key, and none cut, late or unasked for is typed.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 - "$bin" <<'PY' || fail "the cases marked FAIL above"
import os
import signal
import sys
import time

from fake_terminal import FakeTerminal

binary = sys.argv[1]
failed = False
DA = b'\x1b[?62;4c'
KITTY_OK = b'\x1b_Gi=31;OK\x1b\\'
# AddressSanitizer reserves terabytes of address space: no limit there.
with open(binary, 'rb') as f:
    MEMORY_LIMIT = 0 if b'__asan_init' in f.read() else 2 << 30


def check(what, ok, detail=''):
    global failed
    if not ok:
        failed = True
        print(f'FAIL: {what} {detail}')


# A terminal that stops reading while the program draws: each signal
# ends it (Ctrl-Z stops it) within a second, the settings restored.
for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP):
    name = signal.Signals(number).name
    t = FakeTerminal([binary, '--ui=terminal', '--terminal-format=sixels', '--pace=0'], answer=[(0, DA)])
    t.read(0.5)
    t.type(b'x\r\r\r')
    if not t.blocked_writing(10):
        check(f'stalled, {name}:', False, 'the program never blocked writing')
        t.close()
        continue
    os.kill(t.pid, number)
    expected = f'stopped {number}' if number == signal.SIGTSTP else f'signal {number}'
    how = t.ended(3)
    check(f'stalled, {name}:', how == expected, f'ended as {how!r}, not {expected!r}')
    check(f'stalled, {name}: settings', t.settings(), 'the terminal is left raw')
    t.close()

# At 80 x 24 the title says a row is left out; a run ended by a signal
# gives the terminal its own title back, as a normal end does.
for number in (signal.SIGTERM, signal.SIGHUP):
    name = signal.Signals(number).name
    t = FakeTerminal([binary, '--ui=terminal', '--terminal-format=symbols'], rows=24, answer=[(0, DA)])
    t.read(1)
    pushed = b'\x1b[22;2t' in t.output
    os.kill(t.pid, number)
    how = t.ended(3)
    t.read(0.2)
    check(f'24 rows, {name}:', pushed and how == f'signal {number}', f'pushed {pushed}, ended as {how!r}')
    check(f'24 rows, {name}: the title popped', t.output.rstrip(b'\r\n').endswith(b'\x1b[23;2t'), repr(t.output[-40:]))
    t.close()

# Sizes a terminal may report but no font has: refused, so the run goes
# on in symbols (or the picture bounded) and ends at the farewell.
cases = [
    ('cell size 100000 x 100000', [], 0, 0, 25, 80, KITTY_OK + b'\x1b[6;100000;100000t' + DA),
    ('cell size 2147483647', [], 0, 0, 25, 80, KITTY_OK + b'\x1b[6;2147483647;2147483647t' + DA),
    ('text area 65535 x 65535', [], 0, 0, 25, 80, KITTY_OK + b'\x1b[4;65535;65535t' + DA),
    ('65535 x 65535 cells, kitty forced', ['--terminal-format=kitty'], 0, 0, 65535, 65535, DA),
    ('80 x 25 at 7680 x 4320, kitty forced', ['--terminal-format=kitty'], 7680, 4320, 25, 80, DA),
]
for what, options, x_pixels, y_pixels, rows, columns, answer in cases:
    t = FakeTerminal([binary, '--ui=terminal', *options], rows=rows, columns=columns, x_pixels=x_pixels,
                     y_pixels=y_pixels, answer=[(0, answer)], memory_limit=MEMORY_LIMIT)
    started = time.monotonic()
    t.read(0.5)
    t.type(b'x')
    t.read(1.5)
    memory = t.peak_memory()
    t.type(b'\x1b')
    while (how := t.ended(0)) is None and time.monotonic() - started < 60:
        t.read(0.2)
    print(f'{what}: {how} after {time.monotonic() - started:.1f} s (2 s of it pauses), {len(t.output)} bytes,'
          f' {memory} MB at most')
    t.close()
    check(f'{what}:', how == 'exit 0', f'ended as {how!r}: {t.errors}')

# A kitty answer whose ESC comes alone and its rest 300 ms later, at the
# Result screen (two arguments skip the title): not the ESC key.
t = FakeTerminal([binary, '--ui=terminal', '--pace=0', 'user', 'pw'], x_pixels=640, y_pixels=400,
                 answer=[(0, KITTY_OK[:1]), (0.3, KITTY_OK[1:] + DA)])
t.read(1.5)
check('split answer:', t.ended(0) is None, 'the program ended: the answer was taken for ESC')
t.type(b'\x1b')
t.read(1)
how = t.ended(1)
t.close()
check('split answer: ESC afterwards', how == 'exit 0', f'ended as {how!r}')

# Answers cut in pieces further apart than the wait for them, late, or of
# a form no query asked for: dropped, not typed, so the title screen waits
# on (any key would start the flight); a key afterwards still counts.
GUIDE = 'キーガイド'.encode()
for what, pieces in [
        ('device attributes cut, the rest after 1.5 s', [(0, b'\x1b[?6'), (1.5, b'2;4c')]),
        ('late, then cut', [(0.3, b'\x1b[6;17;8t\x1b[?62;'), (1.6, b'4c')]),
        ('kitty answer cut', [(0, b'\x1b[?62;c\x1b_Gi=31;'), (1.5, b'OK\x1b\\')]),
        ('an OSC and a DCS answer', [(0, b'\x1b[?62;c\x1b]11;rgb:0000/0000/0000\x07\x1bP>|xterm(379)\x1b\\')]),
]:
    t = FakeTerminal([binary, '--ui=terminal'], answer=pieces)
    t.read(2.5)
    typed = GUIDE in t.output or t.ended(0) is not None
    t.type(b'x')
    t.read(1.5)
    check(f'{what}:', not typed and GUIDE in t.output, 'typed' if typed else 'no flight after a key')
    t.close()

sys.exit(1 if failed else 0)
PY

e2e_finish terminal_faults
