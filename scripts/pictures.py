#!/usr/bin/env python3
"""Makes the README's pictures of each screen and the desktop icon with
the program itself (headless, --screenshot), or checks that the committed
ones are current.

Usage: scripts/pictures.py [--check] [BINARY]   (default: build/perudan)

Writes docs/<screen>.png for each screen below, docs/<screen>-en.png of
the same screen in English (--language=en), and data/perudan.png, the
icon: the middle of the title screen, 384 x 384 pixels, scaled to 256 x
256 by area averaging (and to 192 and 512 in perudan-192.png and
perudan-512.png, the sizes the web page's manifest offers installers).
With --check nothing is written: each picture is made in a temporary
folder and compared pixel by pixel with the committed one; every stale or
missing picture is named and the status is 1.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'e2e'))
from png_summary import read_png  # noqa: E402

# (file, keys, options): each the screen that stands when the run ends.
SCREENS = [
    ('title', b'', []),
    # The flight never waits for a key, so the run is stopped after the
    # 24th ball of the default flight (t = 4.6 s, just past the top).
    ('flight', b'x', ['--stop-at-ball=24']),
    ('result', b'x', []),
    ('settings', b'x ', []),
    ('farewell', b'x\x1b', []),
]
# (--language value, file name suffix)
LANGUAGES = [('ja', ''), ('en', '-en')]
ICON_SOURCE = 'title'
ICON_CROP = (143, 0, 384)  # left, top, size: the frame and the prompt below it
# Each size and its file in data/; 256 is the desktop entry's.
ICON_SIZES = [(256, 'perudan.png'), (192, 'perudan-192.png'), (512, 'perudan-512.png')]


def screenshot(binary, keys, options, path):
    subprocess.run([binary, '--ui=headless', '--screenshot=' + path, *options], input=keys,
                   stdout=subprocess.DEVNULL, check=True)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\0' + bytes(row) for row in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon_rows(screen_path, out):
    """The crop scaled down: each icon pixel the area-weighted mean of the
    source pixels it covers, in exact integers."""
    _, _, rows = read_png(screen_path)
    left, top, size = ICON_CROP
    icon = []
    for j in range(out):
        line = bytearray()
        for i in range(out):
            # Icon pixel (i, j) covers [i*size, (i+1)*size) in units of
            # 1/out source pixels.
            total, weight = [0, 0, 0], 0
            for y in range(j * size // out, ((j + 1) * size - 1) // out + 1):
                wy = min((j + 1) * size, (y + 1) * out) - max(j * size, y * out)
                for x in range(i * size // out, ((i + 1) * size - 1) // out + 1):
                    wx = min((i + 1) * size, (x + 1) * out) - max(i * size, x * out)
                    pixel = rows[top + y][3 * (left + x):3 * (left + x) + 3]
                    for c in range(3):
                        total[c] += pixel[c] * wx * wy
                    weight += wx * wy
            line += bytes((t + weight // 2) // weight for t in total)
        icon.append(line)
    return icon


def make_all(binary, docs, data):
    made = []
    for name, keys, options in SCREENS:
        for language, suffix in LANGUAGES:
            path = os.path.join(docs, name + suffix + '.png')
            screenshot(binary, keys, ['--language=' + language, *options], path)
            made.append(path)
    for size, name in ICON_SIZES:
        icon = os.path.join(data, name)
        write_png(icon, size, size, icon_rows(os.path.join(docs, ICON_SOURCE + '.png'), size))
        made.append(icon)
    return made


def main():
    args = sys.argv[1:]
    check = '--check' in args
    args = [a for a in args if a != '--check']
    binary = os.path.abspath(args[0] if args else os.path.join(root, 'build', 'perudan'))
    if not check:
        for path in make_all(binary, os.path.join(root, 'docs'), os.path.join(root, 'data')):
            print('wrote', os.path.relpath(path, root))
        return 0
    stale = []
    with tempfile.TemporaryDirectory() as tmp:
        for path in make_all(binary, tmp, tmp):
            icon = os.path.basename(path) in (name for _, name in ICON_SIZES)
            committed = os.path.join(root, 'data' if icon else 'docs', os.path.basename(path))
            if not os.path.exists(committed) or read_png(committed) != read_png(path):
                stale.append(os.path.relpath(committed, root))
    for path in stale:
        print(f'{path} is not current: run scripts/pictures.py and commit it', file=sys.stderr)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main())
