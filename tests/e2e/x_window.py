#!/usr/bin/env python3
"""The window tests' look at an X window, against perudan's own PNGs.

Usage: x_window.py compare PNG XWD      the dump equals the PNG exactly
       x_window.py fit PNG XWD X Y W H  the PNG's picture fills the box
                                        X Y W H of the dump: black
                                        around it, the same extent of
                                        non-black pixels, and the PNG's
                                        colour wherever a pixel and its
                                        neighbours are all one colour
       x_window.py cursor PNG XWD       "on" when the dump is the PNG
                                        with a white 8 x 2 underline at
                                        the bottom of one text cell,
                                        "off" when it equals it
       x_window.py which XWD PNG...     prints the number (from 1) of the
                                        PNG that the dump equals, or 0
       x_window.py close WINDOW         sends a window manager's close
                                        request
       x_window.py workarea X Y W H     sets the root window's usable
                                        area (_NET_WORKAREA), as a panel
                                        does (on a server that does not
                                        reset, it stays)
       x_window.py release              releases every key the server
                                        holds pressed
Exit status 1 with the first difference on standard output otherwise.
"""
import ctypes
import struct
import sys

from png_summary import read_png


def xwd_rgb(path):
    """(width, height, pixels): a bytes object, 3 a pixel, red first."""
    data = open(path, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, line = f[0], f[4], f[5], f[7], f[11], f[12]
    masks, colours = f[14:17], f[19]
    assert bpp == 32, 'not 32 bits per pixel'
    pixels, out = data[header + 12 * colours:], bytearray()
    if order == 0 and tuple(masks) == (0xFF0000, 0xFF00, 0xFF) and line == width * 4:
        # The usual layout, blue green red pad: sliced a channel at a time.
        out = bytearray(width * height * 3)
        size = width * height * 4
        out[0::3], out[1::3], out[2::3] = pixels[2:size:4], pixels[1:size:4], pixels[0:size:4]
        return width, height, bytes(out)
    fmt = '<I' if order == 0 else '>I'
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    for y in range(height):
        for x in range(width):
            v = struct.unpack_from(fmt, pixels, y * line + x * 4)[0]
            out += bytes((v & m) >> s for m, s in zip(masks, shifts))
    return width, height, bytes(out)


def png_rgb(path):
    width, height, rows = read_png(path)
    return width, height, b''.join(bytes(r) for r in rows)


def pixel(image, x, y):
    width, _, data = image
    i = (y * width + x) * 3
    return data[i:i + 3]


def differing(a, b):
    """Indices of the pixels that differ, for images of one size."""
    return [i // 3 for i in range(0, len(a[2]), 3) if a[2][i:i + 3] != b[2][i:i + 3]]


def differences(png, xwd):
    """(want, got, indices of the pixels that differ), or None after
    saying how their sizes differ."""
    want, got = png_rgb(png), xwd_rgb(xwd)
    if want[:2] != got[:2]:
        print('window is %dx%d, screenshot %dx%d' % (got[0], got[1], want[0], want[1]))
        return None
    return want, got, differing(want, got)


def compare(png, xwd):
    found = differences(png, xwd)
    if found is None:
        return 1
    want, got, differ = found
    if differ:
        print('%d pixels differ, first at (%d, %d)' % (len(differ), differ[0] % want[0], differ[0] // want[0]))
        return 1
    return 0


def which(xwd, *pngs):
    got = xwd_rgb(xwd)
    found = next((n for n, png in enumerate(pngs, 1) if png_rgb(png) == got), 0)
    print(found)
    return 0


BRIGHT = bytes(1 if b > 0x40 else 0 for b in range(256))


def extent(image, box):
    """Bounding box (x0, y0, x1, y1), exclusive ends, of non-black pixels in box."""
    width, height, data = image
    x0, y0, x1, y1 = max(box[0], 0), max(box[1], 0), min(box[2], width), min(box[3], height)
    found = None
    for y in range(y0, y1):
        row = data[(y * width + x0) * 3:(y * width + x1) * 3].translate(BRIGHT)
        first = row.find(1)
        if first < 0:
            continue
        left, right = x0 + first // 3, x0 + row.rfind(1) // 3 + 1
        found = (left, y, right, y + 1) if found is None else \
            (min(found[0], left), found[1], max(found[2], right), y + 1)
    return found


def fit(png, xwd, x, y, w, h):
    want, got = png_rgb(png), xwd_rgb(xwd)
    if got[0] < x + w or got[1] < y + h:
        print('the dump is %dx%d, smaller than the picture' % (got[0], got[1]))
        return 1
    outside = extent(got, (0, 0, got[0], got[1]))
    inside = extent(got, (x, y, x + w, y + h))
    if outside != inside:
        print('pixels outside the picture: %s against %s' % (outside, inside))
        return 1
    sx, sy = w / want[0], h / want[1]
    ex = extent(want, (0, 0, want[0], want[1]))
    expected = (x + ex[0] * sx, y + ex[1] * sy, x + ex[2] * sx, y + ex[3] * sy)
    if any(abs(a - b) > 2 for a, b in zip(expected, inside)):
        print('picture extent %s, expected %s' % (inside, tuple(round(v) for v in expected)))
        return 1
    for py in range(1, want[1] - 1, 3):
        for px in range(1, want[0] - 1, 3):
            colour = pixel(want, px, py)
            if any(pixel(want, px + dx, py + dy) != colour for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                continue
            shown = pixel(got, int(x + (px + 0.5) * sx), int(y + (py + 0.5) * sy))
            if shown != colour:
                print('machine pixel (%d, %d) is %s, shown as %s' % (px, py, colour.hex(), shown.hex()))
                return 1
    return 0


def cursor(png, xwd):
    found = differences(png, xwd)
    if found is None:
        return 1
    want, got, differ = found
    if not differ:
        print('off')
        return 0
    width = want[0]
    x0, y0 = differ[0] % width, differ[0] // width
    block = [(y0 + dy) * width + x0 + dx for dy in range(2) for dx in range(8)]
    underline = x0 % 8 == 0 and y0 % 16 == 14 and all(pixel(got, i % width, i // width) == b'\xff\xff\xff'
                                                       for i in block)
    if underline and set(differ) <= set(block):
        print('on')
        return 0
    print('%d pixels differ, first at (%d, %d)' % (len(differ), x0, y0))
    return 1


def xlib():
    x = ctypes.cdll.LoadLibrary('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x, x.XOpenDisplay(None)


def workarea(*box):
    x, display = xlib()
    # Format 32 data goes as C longs; XA_CARDINAL is atom 6; 0 replaces.
    values = (ctypes.c_long * 4)(*box)
    x.XChangeProperty(display, x.XDefaultRootWindow(display), x.XInternAtom(display, b'_NET_WORKAREA', 0), 6, 32, 0,
                      values, 4)
    # Done once the server answers: the next client sees the area.
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return 0


def release():
    x, display = xlib()
    xtest = ctypes.cdll.LoadLibrary('libXtst.so.6')
    xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    keys = ctypes.create_string_buffer(32)
    x.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    x.XQueryKeymap(display, keys)
    for code in range(256):
        if keys.raw[code // 8] >> code % 8 & 1:
            xtest.XTestFakeKeyEvent(display, code, 0, 0)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return 0


def close(window):
    x, display = xlib()
    # XClientMessageEvent: type, serial, send_event, display, window,
    # message_type, format, then five longs of data.
    event = struct.pack('=i4xQi4xQQQi4x5q', 33, 0, 1, 0, window, x.XInternAtom(display, b'WM_PROTOCOLS', 0), 32,
                        x.XInternAtom(display, b'WM_DELETE_WINDOW', 0), 0, 0, 0, 0)
    buffer = ctypes.create_string_buffer(event, 192)
    x.XSendEvent(display, window, 0, 0, buffer)
    x.XFlush(display)
    x.XCloseDisplay(display)
    return 0


if __name__ == '__main__':
    command, args = sys.argv[1], sys.argv[2:]
    if command == 'compare':
        sys.exit(compare(*args))
    if command == 'which':
        sys.exit(which(*args))
    if command == 'fit':
        sys.exit(fit(args[0], args[1], *map(int, args[2:])))
    if command == 'cursor':
        sys.exit(cursor(*args))
    if command == 'release':
        sys.exit(release())
    if command == 'workarea':
        sys.exit(workarea(*map(int, args)))
    sys.exit(close(int(args[0])))
