#!/usr/bin/env bash
# The terminal front-end in a real terminal that shows sixels: xterm as a
# VT340 under a virtual X server picks sixels by itself (auto), and its
# window shows the very pixels of the headless screenshot of the same
# keys, scaled to its cells by the front-end's rule.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

for tool in Xvfb xterm xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

e2e_xvfb 800x600

# DejaVu Sans Mono at 10 points: cells of 8 x 17 pixels.
cat >"$tmp/run.sh" <<SCRIPT
TERM=xterm $(printf '%q' "$bin") --ui=terminal 2>"$tmp/stderr"
echo \$? >"$tmp/status"
exec sleep 600
SCRIPT
xterm -ti vt340 -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 10 -e bash "$tmp/run.sh" &
pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --class xterm 2>/dev/null | head -1)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { fail 'no xterm window'; e2e_finish xterm_sixel; }
sleep 2
xdotool mousemove 300 200 key Return
sleep 4
xwd -id "$window" -silent >"$tmp/window.xwd"
xdotool key Escape
run '\r' --screenshot="$tmp/headless.png"

python3 - "$tmp/headless.png" "$tmp/window.xwd" <<'PY' || fail 'the xterm window differs from the screenshot'
import struct, sys
from png_summary import read_png

def xwd_rgb(path):
    data = open(path, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header, width, height, line, colours = f[0], f[4], f[5], f[12], f[19]
    pixels = data[header + 12 * colours:]
    return width, height, lambda x, y: tuple(pixels[y * line + x * 4 + 2 - i] for i in range(3))

def span(index, picture, screen):
    first, last = index * screen // picture, (index + 1) * screen // picture
    return first, max(last, first + 1)

width, height, rows = read_png(sys.argv[1])
shot = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
def index(c): return (4 if c[0] else 0) | (2 if c[1] else 0) | (1 if c[2] else 0)
palette = [((i >> 2 & 1) * 255, (i >> 1 & 1) * 255, (i & 1) * 255) for i in range(8)]
# fit_picture(80, 25, 8, 17, 2 spare rows): 78 x 23 cells.
pw, ph = 78 * 8, 23 * 17
def expected(x, y):
    x0, x1 = span(x, pw, width)
    y0, y1 = span(y, ph, height)
    counts = [0] * 8
    for sy in range(y0, y1):
        for sx in range(x0, x1):
            counts[index(shot(sx, sy))] += 1
    best = 0
    for i in range(1, 8):
        if counts[i] and (best == 0 or counts[i] > counts[best]):
            best = i
    return palette[best]

ww, wh, window = xwd_rgb(sys.argv[2])
# The picture starts inside xterm's border: where most of a sample agrees.
sample = [(x, y) for y in range(5, ph - 5, 23) for x in range(5, pw - 5, 7)]
wanted = {p: expected(*p) for p in sample}
score, offset = max((sum(window(ox + x, oy + y) == wanted[(x, y)] for x, y in sample), (ox, oy))
                    for ox in range(5) for oy in range(5))
bad, seen = [], {}
for y in range(ph):
    for x in range(pw):
        want, got = expected(x, y), window(offset[0] + x, offset[1] + y)
        seen[got] = seen.get(got, 0) + 1
        if want != got:
            bad.append((x, y, want, got))
if bad:
    print('%d of %d pixels differ, first %s' % (len(bad), pw * ph, bad[0]), file=sys.stderr)
# The balls in green, the axes and text in white, as on the screen.
for colour, name in [((0, 255, 0), 'balls'), ((255, 255, 255), 'axes and text')]:
    if seen.get(colour, 0) < 100:
        print('no %s in the window' % name, file=sys.stderr)
        bad.append(name)
sys.exit(1 if bad else 0)
PY
[[ -s $tmp/stderr ]] && fail "stderr: $(cat "$tmp/stderr")"
e2e_finish xterm_sixel
