#!/usr/bin/env bash
# The Plot through the headless binary: keys on stdin, the text plane on
# stdout, the graphics plane as a PNG. Ball boxes and pixel counts come from
# an independent exact-rational emulation of the flight.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 - "$bin" "$tmp" "$(printf '%s\n' "${readout_rows[@]}")" <<'PY' || fail "the flights marked FAIL above"
import subprocess, sys
from png_summary import read_png

binary, work, readout_rows = sys.argv[1], sys.argv[2], sys.argv[3].split('\n')
GREEN = b'\x00\xff\x00'

def disc(x, y):
    """The 21-pixel ball of the 5 x 5 box with top-left corner (x, y)."""
    return {(x + 2 + dx, y + 2 + dy) for dx in range(-2, 3) for dy in range(-2, 3) if abs(dx) <= 1 or abs(dy) <= 1}

PAD = ' ' * 39
def readout(*values):
    """The readout block's rows from row 3, one for each value (screens.sh)."""
    return {3 + i: PAD + readout_rows[i] % v for i, v in enumerate(values)}
SETTINGS = ' '  # from the Result screen, Space opens the menu at item 1
def speed(v): return '\r%s\r' % v           # item 1 is highlighted
def angle(v): return ' \r%s\r' % v          # item 2, after a prompt on item 1
INVALID = '\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n'
def invalid(time_row):
    """The live readout's first row, and the message below the readout."""
    return {3: time_row, 9: 'run-time error M6101: MATH', 10: '- floating-point error: invalid'}
CASES = [
    # name, keys, status, {row: text}, stderr, green pixels, discs
    ('default flight: 47 balls, ends below row 310 at 9.4 s', '', 0,
     readout('234.999985', '-25.931906', '25.000010', '-48.818695', '54.847656'), '', 987, [(17, 287), (247, 303)]),
    ('upper centre line: clipped above the plane', SETTINGS + '   \r \r\x1b\x1b', 0,
     readout('329.999939', '-282.198639'), '', 612, [(17, 27), (342, 292)]),
    ('speed 0 falls straight down', SETTINGS + speed(0) + '\x1b\r', 0,
     readout('0.000000', '-23.716007'), '', 114, [(17, 287), (17, 306)]),
    # The seven TLOSS reports are cleared by the Result screen; what stays is
    # the flight from sin and cos taken as 0: straight down, as from rest.
    ('an angle beyond 2^31 rad goes on with zeros', SETTINGS + ' \r1e12\r\x1b\r', 0,
     readout('0.000000', '-23.716007', '0.000000'), '', 114, [(17, 287), (17, 306)]),
    ('135 degrees leaves the plane leftwards', SETTINGS + ' \r135\r\x1b\r', 0,
     readout('-275.771423', '-22.344084'), '', 63, [(17, 287)]),
    ('90 degrees at 500 m/s ends at the 100 s limit', SETTINGS + speed(500) + angle(90) + '\x1b\r', 0,
     readout('0.015696', '1000.182129'), '', 63, [(17, 287)]),
    # A ball's conversion is the invalid fault only where its column or row
    # itself passes 2^63 in magnitude (9.2e18 m), not where it times 639
    # or 399 does: whole flights leftwards and upwards, and single instants
    # at the last float speed inside and the next (2^23 / 639 and
    # 2^23 / 399 floats of 2^40 above 2^63).
    ('leftwards at 1e16 m/s flies to the 100 s limit', SETTINGS + speed('1e16') + angle(180) + '\x1b\r', 0,
     {3: PAD + '現在位置    　横方向  -999996204735529000'}, '', 21, [(17, 287)]),
    ('leftwards at 2e14 m/s flies to the 100 s limit', SETTINGS + speed('2e14') + angle(180) + '\x1b\r', 0,
     {3: PAD + '現在位置    　横方向  -19999923235717120.'}, '', 21, [(17, 287)]),
    ('leftwards at 1e17 m/s the column passes -2^63 at 92.4 s', SETTINGS + speed('1e17') + angle(180) + '\x1b\r',
     129, invalid('         現在の時間  92.399734 s       現在位置    横方向  -9239973562922566000.'), INVALID,
     21, [(17, 287)]),
    ('at 1e17 m/s and 91 degrees the row passes -2^63 at 92.6 s', SETTINGS + speed('1e17') + angle(91) + '\x1b\r',
     129, invalid('         現在の時間  92.599731 s       現在位置    横方向  -161606098791432200.0'), INVALID,
     21, [(17, 287)]),
    ('the last float speed whose column at 1 s stays within -2^63',
     SETTINGS + speed('9237805325992591360') + angle(180) + ' \r1\r', 0,
     {3: PAD + '現在位置    　横方向  -923780532599259100'}, '', 0, []),
    ('the next float speed: its column at 1 s passes -2^63',
     SETTINGS + speed('9237806425504219136') + angle(180) + ' \r1\r', 129,
     invalid('         現在の時間  1.000000 s        現在位置    横方向  -9237806425504219000.'), INVALID, 0, []),
    ('the last float speed whose row at -1 s stays within -2^63',
     SETTINGS + speed('9246488169317138432') + angle(-90) + ' \r-1\r', 0,
     {4: '00 m'.ljust(51) + '　縦方向  9246488169317138000'}, '', 0, []),
    ('the next float speed: its row at -1 s passes -2^63',
     SETTINGS + speed('9246489268828766208') + angle(-90) + ' \r-1\r', 129,
     invalid('         現在の時間  -1.000000 s       現在位置    横方向  -2902625353728.000000'), INVALID, 0, []),
    ('the highest point at 1e20 m/s overflows', SETTINGS + speed('1e20') + '\x1b\r', 132,
     {2: 'run-time error M6104: MATH', 3: '- floating-point error: overflow'},
     '\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n', 0, []),
    ('a single instant beyond 2^22 s ends after one instant',
     SETTINGS + speed('1e8') + angle(135) + ' \r1e7\r', 0,
     {3: PAD + '現在位置    　横方向  -707106504179712.00'}, '', 0, []),  # runs on past column 80
    ('a key typed during the flight is read after it', ' ', 0,
     {22: '決定・・・・｢ﾘﾀｰﾝ｣キー' + ' ' * 7 + '初速度変更'}, '', 987, [(17, 287), (247, 303)]),
]

failures = 0
for name, keys, status, rows, stderr, green, discs in CASES:
    png = '%s/graphics.png' % work
    try:
        run = subprocess.run([binary, '--ui=headless', '--graphics-png=' + png, '--', 'user', 'pw'],
                             input=keys.encode('latin-1'), capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        print('FAIL %s: did not end' % name)
        failures += 1
        continue
    problems = []
    if run.returncode != status:
        problems.append('status %d, expected %d' % (run.returncode, status))
    if run.stderr.decode('latin-1') != stderr:
        problems.append('stderr %r' % run.stderr)
    screen = run.stdout.decode('utf-8').split('\n')
    if len(screen) != 26 or screen[25] != '':
        problems.append('%d screen lines' % len(screen))
    for row, text in rows.items():
        if row <= len(screen) and screen[row - 1] != text:
            problems.append('row %d %r, expected %r' % (row, screen[row - 1], text))
    width, height, lines = read_png(png)
    lit = {(x, y) for y in range(height) for x in range(width) if lines[y][3 * x:3 * x + 3] == GREEN}
    if len(lit) != green:
        problems.append('%d green pixels, expected %d' % (len(lit), green))
    for corner in discs:
        if not disc(*corner) <= lit:
            problems.append('ball at %s not drawn' % (corner,))
    print('%s %s%s' % ('FAIL' if problems else 'ok  ', name, ''.join('\n    ' + p for p in problems)))
    failures += bool(problems)
sys.exit(1 if failures else 0)
PY

e2e_finish plot
