#!/usr/bin/env bash
# The window front-end under a virtual X server, driven by real X key
# events: the picture against the headless screenshot of the same keys,
# Ctrl-C and closing the window, and the CPU spent idling on the title.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Without a display that answers the window cannot open: one line, a
# non-zero status.
for display in "" ":9999"; do
  errors=$(env -u WAYLAND_DISPLAY DISPLAY="$display" "$bin" --ui=window </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" -ne 0 ] || fail "DISPLAY='$display': status 0"
  [ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] && [[ $errors == "perudan: cannot open a window"* ]] ||
    fail "DISPLAY='$display': stderr was: $errors"
done

for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit "$failures"; }
done

# Reads the headless screenshot (8-bit RGB PNG) and an XWD window dump,
# and sends a window manager's close request.
cat >"$tmp/x.py" <<'EOF'
import ctypes, struct, sys
from png_summary import read_png

def xwd_rgb(path):
    data = open(path, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, line = f[0], f[4], f[5], f[7], f[11], f[12]
    masks, colours = f[14:17], f[19]
    assert bpp == 32, 'not 32 bits per pixel'
    pixels, start, out = data[header + 12 * colours:], 0, bytearray()
    fmt = '<I' if order == 0 else '>I'
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    for y in range(height):
        for x in range(width):
            v = struct.unpack_from(fmt, pixels, y * line + x * 4)[0]
            out += bytes((v & m) >> s for m, s in zip(masks, shifts))
    return width, height, bytes(out)

def compare(png, xwd):
    width, height, rows = read_png(png)
    want, got = (width, height, b''.join(rows)), xwd_rgb(xwd)
    if want[:2] != got[:2]:
        print('window is %dx%d, screenshot %dx%d' % (got[0], got[1], want[0], want[1]))
        return 1
    width, a, b = want[0], want[2], got[2]
    differ = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    if differ:
        x, y = differ[0] % width, differ[0] // width
        print('%d pixels differ, first at (%d, %d)' % (len(differ), x, y))
        return 1
    return 0

def close(window):
    x = ctypes.cdll.LoadLibrary('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    # XClientMessageEvent: type, serial, send_event, display, window,
    # message_type, format, then five longs of data.
    event = struct.pack('=i4xQi4xQQQi4x5q', 33, 0, 1, 0, window, x.XInternAtom(display, b'WM_PROTOCOLS', 0), 32,
                        x.XInternAtom(display, b'WM_DELETE_WINDOW', 0), 0, 0, 0, 0)
    buffer = ctypes.create_string_buffer(event, 192)
    x.XSendEvent(display, window, 0, 0, buffer)
    x.XFlush(display)
    x.XCloseDisplay(display)
    return 0

sys.exit(compare(sys.argv[2], sys.argv[3]) if sys.argv[1] == 'compare' else close(int(sys.argv[2])))
EOF

e2e_xvfb 1280x1024

# Starts the window and sets $pid and $window.
start() {
  "$bin" --ui=window --scale=1 </dev/null >/dev/null 2>"$tmp/stderr" &
  pid=$!
  pids+=("$pid")
  window=$(timeout 10 xdotool search --sync --name '^perudan' | head -1)
  [ -n "$window" ] || { fail "no window appeared: $(cat "$tmp/stderr")"; return 1; }
}

# Waits up to 5 s for $pid to end and checks its status.
expect_end() {
  local want=$1 what=$2
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: still running"
    kill "$pid"
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq "$want" ] || fail "$what: status $status, want $want"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

if start; then
  sleep 1
  before=$(cpu_ticks "$pid")
  sleep 3
  after=$(cpu_ticks "$pid")
  percent=$(((after - before) * 100 / ($(getconf CLK_TCK) * 3)))
  echo "idle CPU on the title screen: ${percent} %"
  # Generous: only a loop that spins gets near it.
  [ "$percent" -lt 20 ] || fail "idle CPU ${percent} %"

  # Each step: the X keys to press, and the bytes the headless front-end
  # reads for them. After each, the window must show what --screenshot
  # gives for all the bytes so far.
  steps=(
    "Return|\r|the Result screen"
    "KP_Add|+|a keypad plus, taken once"
    "space Return 8 0 period 5 Return Escape Return|\x20\r80.5\r\x1b\r|a typed speed, plotted"
  )
  typed=""
  for step in "${steps[@]}"; do
    IFS='|' read -r keys bytes what <<<"$step"
    typed+=$bytes
    run "$typed" --screenshot="$tmp/want.png"
    # shellcheck disable=SC2086
    xdotool key --window "$window" $keys
    # The flight takes about a second at one ball a frame.
    shown=0
    for _ in $(seq 40); do
      if xwd -id "$window" -silent -out "$tmp/got.xwd" &&
        python3 "$tmp/x.py" compare "$tmp/want.png" "$tmp/got.xwd" >"$tmp/compare" 2>&1; then
        shown=1
        break
      fi
      sleep 0.5
    done
    [ "$shown" -eq 1 ] || fail "$what: $(cat "$tmp/compare")"
  done

  # The window is gone before xdotool sends the key releases.
  xdotool key --window "$window" ctrl+c 2>/dev/null
  expect_end 130 "Ctrl-C"
fi

if start; then
  python3 "$tmp/x.py" close "$window"
  expect_end 130 "closing the window"
fi

# An ending signal ends the window by that signal, not as a break (130);
# a screenshot file it was to replace stays as it was.
echo precious >"$tmp/keep.png"
for case in "TERM|" "HUP|--screenshot=$tmp/keep.png"; do
  IFS='|' read -r signal screenshot <<<"$case"
  python3 "$here/exit_kind.py" "$tmp/ended" "$bin" --ui=window --scale=1 ${screenshot:+"$screenshot"} \
    </dev/null >/dev/null 2>&1 &
  if timeout 10 xdotool search --sync --name '^perudan' >/dev/null; then
    kill "-$signal" "$(cat "$tmp/ended.pid")"
    wait $!
    expect_eq "kill -$signal" "signal SIG$signal" "$(cat "$tmp/ended")"
  else
    fail "kill -$signal: no window appeared"
  fi
  expect_eq "kill -$signal: the screenshot file" "precious|keep.png" "$(cat "$tmp/keep.png")|$(cd "$tmp" && ls -A | grep keep)"
  rm -f "$tmp/ended" "$tmp/ended.pid"
done

# The X server going away mid-run (Xlib ends the process with exit(1)):
# the screenshot file stays as it was, and no temporary file is left.
if start_xvfb doomed; then
  DISPLAY=$xvfb_display "$bin" --ui=window --scale=1 "--screenshot=$tmp/keep.png" </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  if DISPLAY=$xvfb_display timeout 10 xdotool search --sync --name '^perudan' >/dev/null; then
    kill "$xvfb_pid"
    expect_end 1 "the X server gone"
  else
    fail "the X server gone: no window appeared"
  fi
  expect_eq "the X server gone: the screenshot file" "precious|keep.png" "$(cat "$tmp/keep.png")|$(cd "$tmp" && ls -A | grep keep)"
fi

e2e_finish window
