"""What a kitty terminal shows of perudan's images: the bytes it was sent
are replayed into a picture (cursor moves, images placed with a=T as
perudan writes them, deletions) with the PNG tiles decoded, so that two
runs can be compared pixel for pixel and a run's end checked for images
left on the screen.
"""
import base64
import re
import struct
import zlib

SEQUENCE = re.compile(rb'\x1b\[(\d+);(\d+)H|\x1b\[(\d*)H|\x1b\[2J|\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\')


def palette_png(data):
    """(width, height, rows of (r, g, b)) of an indexed PNG."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, palette = 8, b'', []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type = struct.unpack('>IIBB', body[:10])
            assert colour_type == 3, 'not an indexed PNG'
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 1] if i > 0 else 0
            up, corner = previous[i], previous[i - 1] if i > 0 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                guess = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[i] = (line[i] + guess) & 255
        previous = line
        per_byte = 8 // depth
        indices = [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1) for x in range(width)]
        rows.append([palette[i] for i in indices])
    return width, height, rows


class KittyScreen:
    def __init__(self, cell_width, cell_height):
        self.cell = (cell_width, cell_height)
        self.images = {}  # id: (x, y, rows)
        self.cursor = (1, 1)

    def feed(self, output):
        pending = None  # (id, x, y, base64 so far) of an image sent in chunks
        for m in SEQUENCE.finditer(output):
            if m.group(1):
                self.cursor = (int(m.group(1)), int(m.group(2)))
            elif m.group(0).endswith(b'H'):
                self.cursor = (int(m.group(3) or 1), 1)
            elif m.group(0) == b'\x1b[2J':
                pass  # erasing the text leaves kitty's images
            else:
                keys = dict(kv.split(b'=', 1) for kv in m.group(4).split(b',') if b'=' in kv)
                if keys.get(b'a') == b'd':
                    if keys.get(b'd') in (b'A', b'a'):
                        self.images.clear()
                    elif keys.get(b'd') in (b'I', b'i'):
                        self.images.pop(keys.get(b'i'), None)
                    continue
                if keys.get(b'a') == b'T':
                    row, column = self.cursor
                    pending = (keys[b'i'], (column - 1) * self.cell[0], (row - 1) * self.cell[1], b'')
                if pending is None:
                    continue
                pending = pending[:3] + (pending[3] + (m.group(5) or b''),)
                if keys.get(b'm', b'0') == b'0':
                    _, _, rows = palette_png(base64.b64decode(pending[3]))
                    self.images.pop(pending[0], None)  # a new image of an id goes on top
                    self.images[pending[0]] = (pending[1], pending[2], rows)
                    pending = None

    def picture(self, width, height):
        """The images as shown, later ones over earlier ones where they overlap."""
        canvas = [[(0, 0, 0)] * width for _ in range(height)]
        for x0, y0, rows in self.images.values():
            for dy, row in enumerate(rows):
                n = min(len(row), width - x0)
                if 0 <= y0 + dy < height and n > 0:
                    canvas[y0 + dy][x0:x0 + n] = row[:n]
        return canvas
