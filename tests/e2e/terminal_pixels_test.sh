#!/usr/bin/env bash
# The terminal front-end in real terminals that show pixels, under a
# virtual X server: xterm as a VT340 (sixels) and kitty (its graphics
# protocol) each pick their format by themselves (auto), and their window
# shows the very pixels of the headless screenshot of the same keys,
# scaled to the terminal's cells by the front-end's rule; and kitty's
# window keeps no picture after the run.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done
e2e_xvfb 800x600
run '\r' --screenshot="$tmp/headless.png"

# dump: the window of the terminal's process that is mapped now (kitty
# maps its window after a first one it destroys) into $tmp/window.xwd.
dump() {
  local window
  for window in $(xdotool search --pid "$pid" 2>/dev/null); do
    xwd -id "$window" -silent >"$tmp/window.xwd" 2>/dev/null && return 0
  done
  return 1
}

# shows RRGGBB: waits (20 s at most) until the window holds that colour.
shows() {
  for _ in $(seq 40); do
    dump && python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
f = struct.unpack(">25I", data[:100])
pixels = data[f[0] + 12 * f[19]:]  # 32-bit pixels, blue first
sys.exit(0 if tuple(bytes.fromhex(sys.argv[2])) in set(zip(pixels[2::4], pixels[1::4], pixels[::4])) else 1)
' "$tmp/window.xwd" "$1" && return 0
    sleep 0.5
  done
  return 1
}

# check NAME COLUMNSxROWS SPARE_ROWS TOLERANCE TERMINAL...: runs perudan in
# TERMINAL (a command that takes the program to run after it, its window
# COLUMNS x ROWS cells), presses Return at the title and compares the
# window with the screenshot once the flight is over; the picture leaves
# SPARE_ROWS rows free at the bottom, and the last pixel column of a cell
# may be off by TOLERANCE levels.
check() {
  local name=$1 cells=$2 spare=$3 tolerance=$4
  shift 4
  rm -f "$tmp/status" "$tmp/stderr" "$tmp/window.xwd"
  printf '%q --ui=terminal 2>%q\necho $? >%q\nexec sleep 600\n' "$bin" "$tmp/stderr" "$tmp/status" >"$tmp/run.sh"
  "$@" bash "$tmp/run.sh" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  # The title (its yellow frame), then the Result screen: the flight over
  # once two dumps a second apart agree.
  shows 'ffff00' || { fail "$name: the title never showed"; return; }
  xdotool mousemove 300 200 key Return
  shows '00ff00' || { fail "$name: no flight"; return; }
  cp "$tmp/window.xwd" "$tmp/previous.xwd"
  for _ in $(seq 20); do
    sleep 1
    dump && cmp -s "$tmp/window.xwd" "$tmp/previous.xwd" && break
    cp "$tmp/window.xwd" "$tmp/previous.xwd"
  done
  [[ -s $tmp/stderr ]] && fail "$name: stderr: $(cat "$tmp/stderr")"
  kill "$pid"
  python3 - "$tmp/headless.png" "$tmp/window.xwd" "$spare" "$tolerance" "${cells%x*}" "${cells#*x}" <<'PY' || fail "$name: the window differs from the screenshot"
import struct, sys
from png_summary import read_png

def xwd_rgb(path):
    data = open(path, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header, width, height, line, colours = f[0], f[4], f[5], f[12], f[19]
    pixels = data[header + 12 * colours:]
    return width, height, lambda x, y: tuple(pixels[y * line + x * 4 + 2 - i] for i in range(3))

# The front-end's spans (picture_scale.h): smaller than the screen, each
# text cell's pixels shared out with the gaps kept in this order.
ROW_GAPS = [7, 8, 9, 13, 12, 10, 11, 5, 6, 4, 14, 15, 3, 2, 1]
COLUMN_GAPS = [4, 3, 2, 5, 7, 6, 1]

def span(index, picture, screen, cell, gaps):
    if picture < screen and screen % cell == 0 and picture >= screen // cell:
        cells = screen // cell
        c = ((index + 1) * cells - 1) // picture
        start = c * picture // cells
        cuts = [0] + sorted(gaps[:(c + 1) * picture // cells - start - 1]) + [cell]
        return c * cell + cuts[index - start], c * cell + cuts[index - start + 1]
    first, last = index * screen // picture, (index + 1) * screen // picture
    return first, max(last, first + 1)

width, height, rows = read_png(sys.argv[1])
shot = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
ww, wh, window = xwd_rgb(sys.argv[2])
# The terminal's cells, from its window (a border of a pixel or two
# aside); the picture placed as fit_picture places it.
columns, term_rows = int(sys.argv[5]), int(sys.argv[6])
cw, ch, spare, edge_tolerance = ww // columns, wh // term_rows, int(sys.argv[3]), int(sys.argv[4])
rows_left = term_rows - spare
if columns * cw * 400 <= rows_left * ch * 640:
    pictured = (columns, min(max((columns * cw * 400 // 640 + ch // 2) // ch, 1), rows_left))
else:
    pictured = (min(max((rows_left * ch * 640 // 400 + cw // 2) // cw, 1), columns), rows_left)
pw, ph = pictured[0] * cw, pictured[1] * ch
def index(c): return (4 if c[0] else 0) | (2 if c[1] else 0) | (1 if c[2] else 0)
palette = [((i >> 2 & 1) * 255, (i >> 1 & 1) * 255, (i & 1) * 255) for i in range(8)]
def expected(x, y):
    x0, x1 = span(x, pw, width, 8, COLUMN_GAPS)
    y0, y1 = span(y, ph, height, 16, ROW_GAPS)
    counts = [0] * 8
    for sy in range(y0, y1):
        for sx in range(x0, x1):
            counts[index(shot(sx, sy))] += 1
    best = 0
    for i in range(1, 8):
        if counts[i] and (best == 0 or counts[i] > counts[best]):
            best = i
    return palette[best]

# The picture starts inside the terminal's border: where most of a sample agrees.
sample = [(x, y) for y in range(5, ph - 5, 23) for x in range(5, pw - 5, 7)]
wanted = {p: expected(*p) for p in sample}
score, offset = max((sum(window(ox + x, oy + y) == wanted[(x, y)] for x, y in sample), (ox, oy))
                    for ox in range(5) for oy in range(5))
bad, seen = [], {}
for y in range(ph):
    for x in range(pw):
        want, got = expected(x, y), window(offset[0] + x, offset[1] + y)
        seen[got] = seen.get(got, 0) + 1
        # kitty samples each image's last column a little towards the
        # next texel: there, and only there, a few levels off (its tiles
        # are one cell wide).
        edge = edge_tolerance and x % cw == cw - 1
        if want != got and not (edge and max(abs(a - b) for a, b in zip(want, got)) <= edge_tolerance):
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
}

# ends_clean NAME TERMINAL...: the default flight in TERMINAL (two
# arguments: no title screen), then ESC: once the program has ended, no
# colour of its screen but black is left in the window (kitty keeps
# images over the shell's text unless they are deleted).
ends_clean() {
  local name=$1
  shift
  rm -f "$tmp/status" "$tmp/window.xwd"
  printf '%q --ui=terminal alice pw\necho $? >%q\nexec sleep 600\n' "$bin" "$tmp/status" >"$tmp/run.sh"
  "$@" bash "$tmp/run.sh" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  shows '00ff00' || { fail "$name: no flight"; return; }
  sleep 1
  xdotool mousemove 300 200 key Escape
  for _ in $(seq 50); do [[ -s $tmp/status ]] && break; sleep 0.1; done
  [[ $(cat "$tmp/status" 2>/dev/null) == 0 ]] || { fail "$name: the run did not end at the farewell"; return; }
  sleep 1
  dump || { fail "$name: no window to look at"; return; }
  kill "$pid"
  python3 - "$tmp/window.xwd" <<'PY' || fail "$name: the picture stays in the window after the run"
import struct, sys
data = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', data[:100])
pixels = data[f[0] + 12 * f[19]:]  # 32-bit pixels, blue first
colours = set(zip(pixels[2::4], pixels[1::4], pixels[::4]))
# The screen's digital colours but black, which only the picture brings.
digital = {((i >> 2 & 1) * 255, (i >> 1 & 1) * 255, (i & 1) * 255) for i in range(1, 8)}
left = sorted(colours & digital)
if left:
    print('colours of the picture left: %s' % left, file=sys.stderr)
sys.exit(1 if left else 0)
PY
}

# DejaVu Sans Mono at 10 points: cells of 8 x 17 pixels in both. xterm
# also at 80 x 24, its own default, and at 71 x 23, where kitty opens.
if command -v xterm >/dev/null; then
  for cells in 80x25 80x24 71x23; do
    check "xterm (sixels) at $cells" "$cells" 2 0 \
      env TERM=xterm xterm -ti vt340 -geometry "$cells+0+0" -fa 'DejaVu Sans Mono' -fs 10 -e
  done
else
  echo "skipped xterm: not installed"
fi
if command -v kitty >/dev/null; then
  kitty=(kitty --config NONE -o "font_family=DejaVu Sans Mono" -o font_size=10 -o initial_window_width=80c
    -o initial_window_height=25c -o remember_window_size=no)
  check 'kitty' 80x25 1 16 "${kitty[@]}"
  LIBGL_ALWAYS_SOFTWARE=1 ends_clean 'kitty, after the farewell' "${kitty[@]}"
else
  echo "skipped kitty: not installed"
fi
e2e_finish terminal_pixels
