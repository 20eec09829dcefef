#!/usr/bin/env python3
"""Summarises an 8-bit RGB PNG written by perudan, for the shell tests.

Usage: png_summary.py FILE [ROW...]
For each colour other than black, in colour order: its hex value, its
pixel count, the bounding box x0 y0 x1 y1 and how many of its pixels lie
on that box's outline. Then, for each ROW asked for, the row as runs
"x0-x1:colour" of one colour each.

The other scripts import read_png from here.
"""
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows): each row 3 bytes a pixel, red first."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if (depth, colour_type, interlace) != (8, 2, 0):
                sys.exit(f'{path}: only 8-bit RGB without interlace is read here')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            up_left = previous[i - 3] if i >= 3 else 0
            if filter_type == 1:
                line[i] = (line[i] + left) & 255
            elif filter_type == 2:
                line[i] = (line[i] + up) & 255
            elif filter_type == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif filter_type == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main():
    _, _, raw_rows = read_png(sys.argv[1])
    rows = [[row[i:i + 3].hex() for i in range(0, len(row), 3)] for row in raw_rows]
    by_colour = {}
    for y, row in enumerate(rows):
        for x, colour in enumerate(row):
            if colour != '000000':
                by_colour.setdefault(colour, []).append((x, y))
    for colour in sorted(by_colour):
        points = by_colour[colour]
        x0, x1 = min(p[0] for p in points), max(p[0] for p in points)
        y0, y1 = min(p[1] for p in points), max(p[1] for p in points)
        outline = sum(1 for x, y in points if x in (x0, x1) or y in (y0, y1))
        print(colour, len(points), x0, y0, x1, y1, 'outline', outline)
    for y in map(int, sys.argv[2:]):
        runs, start = [], 0
        row = rows[y]
        for x in range(1, len(row) + 1):
            if x == len(row) or row[x] != row[start]:
                runs.append(f'{start}-{x - 1}:{row[start]}')
                start = x
        print(f'row {y}', ' '.join(runs))


if __name__ == '__main__':
    main()
