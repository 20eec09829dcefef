#!/usr/bin/env python3
"""Makes the README's pictures of each screen and the desktop icon with
the program itself (headless, --screenshot), or checks that the committed
ones are current.

Usage: scripts/pictures.py [--check] [BINARY]   (default: build/perudan)

Writes docs/<screen>.png for each screen below, docs/<screen>-en.png of
the same screen in English (--language=en), and the icons in data/: a
ball's arc in the program's green over a ground line, under the name as
the title screen writes it, on the page's dark grey; perudan.png (256 x
256) for the desktop, perudan-192.png and perudan-512.png for the web
page's manifest, and perudan-maskable.png (512 x 512), the same drawn
smaller, inside the circle that a launcher's mask always leaves.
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
NAME_SOURCE = 'title'
NAME_CROP = (208, 112, 64, 16)  # left, top, width, height: ペルダン
# Each size, its file in data/ and how much of the icon the drawing takes
# (a maskable icon keeps it within the middle 80 %); 256 is the desktop
# entry's.
ICON_SIZES = [(256, 'perudan.png', 1), (192, 'perudan-192.png', 1), (512, 'perudan-512.png', 1),
              (512, 'perudan-maskable.png', 0.7)]
BACKGROUND, WHITE, GREEN = (32, 32, 32), (255, 255, 255), (0, 255, 0)
# In units of the drawing's side: the name's box, the ground line's and
# the balls (centre and radius) along a parabola whose top is at (0.5, 0.4).
NAME_BOX = (0.125, 0.12, 0.75)  # left, top, width
GROUND = (0.1, 0.835, 0.9, 0.86)  # left, top, right, bottom
BALLS = [(0.16 + 0.68 * k / 8, 0.4 + 0.4 * ((0.16 + 0.68 * k / 8 - 0.5) / 0.34) ** 2) for k in range(9)]
BALL_RADIUS = 0.036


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


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def icon_rows(screen_path, out, share):
    """The icon, `out` pixels square, the drawing `share` of it, centred:
    each pixel its layers' colours mixed by how much of it each covers."""
    _, _, screen = read_png(screen_path)
    left, top, width, height = NAME_CROP
    glyphs = [[screen[top + y][3 * (left + x)] > 0 for x in range(width)] for y in range(height)]
    # Bold, so that the strokes still show at a launcher's 48 pixels: each
    # lit pixel spread one to the right and one down.
    lit = [[any(glyphs[y - dy][x - dx] for dx in (0, 1) for dy in (0, 1)
                if 0 <= x - dx < width and 0 <= y - dy < height)
            for x in range(width + 1)] for y in range(height + 1)]
    side = out * share
    origin = (out - side) / 2

    def at(u):  # drawing units to icon pixels
        return origin + u * side

    cover = [[[] for _ in range(out)] for _ in range(out)]  # (colour, share of the pixel), in order
    x0, y0, x1, y1 = (at(u) for u in GROUND)
    for j in range(int(y0), min(out, int(y1) + 1)):
        for i in range(int(x0), min(out, int(x1) + 1)):
            cover[j][i].append((WHITE, overlap(i, i + 1, x0, x1) * overlap(j, j + 1, y0, y1)))
    # The name: each glyph pixel a square, its area in each icon pixel.
    name_left, name_top, name_width = NAME_BOX
    cell = name_width * side / (width + 1)
    for y in range(height + 1):
        for x in range(width + 1):
            if not lit[y][x]:
                continue
            gx, gy = at(name_left) + x * cell, at(name_top) + y * cell
            for j in range(int(gy), min(out, int(gy + cell) + 1)):
                for i in range(int(gx), min(out, int(gx + cell) + 1)):
                    area = overlap(i, i + 1, gx, gx + cell) * overlap(j, j + 1, gy, gy + cell)
                    if area > 0:
                        cover[j][i].append((WHITE, area))
    # The balls: 8 x 8 samples a pixel at their edges.
    radius = BALL_RADIUS * side
    for bx, by in BALLS:
        cx, cy = at(bx), at(by)
        for j in range(int(cy - radius), int(cy + radius) + 1):
            for i in range(int(cx - radius), int(cx + radius) + 1):
                inside = sum((i + (a + 0.5) / 8 - cx) ** 2 + (j + (b + 0.5) / 8 - cy) ** 2 <= radius * radius
                             for a in range(8) for b in range(8))
                if inside:
                    cover[j][i].append((GREEN, inside / 64))
    icon = []
    for j in range(out):
        line = bytearray()
        for i in range(out):
            colour = list(BACKGROUND)
            for layer, share_of_pixel in cover[j][i]:
                share_of_pixel = min(share_of_pixel, 1.0)
                colour = [c * (1 - share_of_pixel) + l * share_of_pixel for c, l in zip(colour, layer)]
            line += bytes(round(c) for c in colour)
        icon.append(line)
    return icon


def make_all(binary, docs, data):
    made = []
    for name, keys, options in SCREENS:
        for language, suffix in LANGUAGES:
            path = os.path.join(docs, name + suffix + '.png')
            screenshot(binary, keys, ['--language=' + language, *options], path)
            made.append(path)
    for size, name, share in ICON_SIZES:
        icon = os.path.join(data, name)
        write_png(icon, size, size, icon_rows(os.path.join(docs, NAME_SOURCE + '.png'), size, share))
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
            icon = os.path.basename(path) in (name for _, name, _ in ICON_SIZES)
            committed = os.path.join(root, 'data' if icon else 'docs', os.path.basename(path))
            if not os.path.exists(committed) or read_png(committed) != read_png(path):
                stale.append(os.path.relpath(committed, root))
    for path in stale:
        print(f'{path} is not current: run scripts/pictures.py and commit it', file=sys.stderr)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main())
