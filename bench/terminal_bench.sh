#!/usr/bin/env bash
# Bytes the terminal front-end writes for the default session (title, the
# default flight, Result screen, farewell), and its CPU time while idle at
# the title screen. Prints figures only.
#
#   bench/terminal_bench.sh [PATH/TO/perudan [FORMAT...]]
#
# once for each --terminal-format given (default: symbols sixels kitty
# iterm). The session runs under script(1), so the timing file holds every
# chunk written with its delay: one frame per chunk at 60 frames a second.
# Symbols run inside a detached 80 x 25 tmux, read back to know when each
# screen is up; pixel formats inside an 80 x 25 xterm -ti vt340 under Xvfb
# (cells of 8 x 17 pixels, a common size), keys by xdotool, each screen
# given a few seconds. xterm shows only the sixels; the bytes of the other
# formats are what kitty or iTerm2 would get for the same cells.
set -euo pipefail

bin=$(realpath "${1:-build/perudan}")
formats=("${@:2}")
[[ ${#formats[@]} -gt 0 ]] || formats=(symbols sixels kitty iterm)
tmp=$(mktemp -d)
socket="perudan-terminal-bench-$$"
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
pids=()
cleanup() {
  tm kill-server 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

wait_for() {
  if [[ $format != symbols ]]; then
    sleep 3
    return 0
  fi
  for _ in $(seq 200); do
    tm capture-pane -p -t bench | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "the screen never showed '$1'" >&2
  exit 1
}

# start COMMAND: runs COMMAND in the format's terminal.
start() {
  if [[ $format == symbols ]]; then
    tm kill-server 2>/dev/null || true
    tm new-session -d -s bench -x 80 -y 25 "$1; sleep 600"
    return
  fi
  if [[ -z ${DISPLAY_NUMBER:-} ]]; then
    Xvfb -displayfd 3 -screen 0 800x600x24 3>"$tmp/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
    DISPLAY_NUMBER=$(cat "$tmp/display")
  fi
  DISPLAY=:$DISPLAY_NUMBER xterm -ti vt340 -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 10 -e bash -c "$1; sleep 600" &
  xterm_pid=$!
  pids+=("$xterm_pid")
}

press() {  # KEY: Enter or Escape
  if [[ $format == symbols ]]; then
    tm send-keys -t bench "$1"
  else
    DISPLAY=:$DISPLAY_NUMBER xdotool mousemove 300 200 key "${1/Enter/Return}"
  fi
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for format in "${formats[@]}"; do
  # 24-bit colour: the longest attribute sequences, so the largest figures.
  inner="echo \$\$ >$tmp/pid; COLORTERM=truecolor exec $(printf '%q' "$bin") --ui=terminal --terminal-format=$format"
  rm -f "$tmp/timing" "$tmp/typescript" "$tmp/pid"
  echo "--terminal-format=$format"
  start "script -q -t$tmp/timing -c $(printf '%q' "$inner") $tmp/typescript"
  wait_for '何かキーを押して下さい'
  for _ in $(seq 100); do [[ -s $tmp/pid ]] && break; sleep 0.05; done
  pid=$(cat "$tmp/pid")
  sleep 0.5
  idle_start=$(cpu_ticks "$pid")
  sleep 5
  idle_ticks=$(($(cpu_ticks "$pid") - idle_start))
  press Enter
  wait_for 'キーガイド'
  sleep 0.5
  press Escape
  wait_for '御感想等のメールをお待ちしてます'
  sleep 0.5

  python3 - "$tmp/timing" "$idle_ticks" "$(getconf CLK_TCK)" <<'PY'
import sys
timing, idle_ticks, hz = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
chunks = []  # (seconds since start, bytes)
clock = 0.0
for line in open(timing):
    delay, size = line.split()
    clock += float(delay)
    chunks.append((clock, int(size)))
# Chunks closer than 5 ms are one write split by the pty; a gap of more
# than half a second separates the phases of the session.
frames = []
for t, size in chunks:
    if frames and t - frames[-1][1] < 0.005:
        frames[-1][2] += size
        frames[-1][1] = t
    else:
        frames.append([t, t, size])
phases = [[frames[0]]]
for f in frames[1:]:
    if f[0] - phases[-1][-1][1] > 0.5:
        phases.append([])
    phases[-1].append(f)
total = sum(size for _, size in chunks)
print(f"bytes written in all:          {total}")
for name, phase in zip(["title", "flight and Result screen", "farewell"], phases):
    print(f"  {name + ':':28} {sum(f[2] for f in phase)} in {len(phase)} frame(s)")
if len(phases) >= 2 and len(phases[1]) > 2:
    flight = phases[1]
    balls = flight[1:-1]  # after the frame with the axes, before the Result screen
    per_ball = sum(f[2] for f in balls) / len(balls)
    print(f"first flight frame (axes, readout, ball 1): {flight[0][2]} bytes")
    print(f"Result screen frame:           {flight[-1][2]} bytes")
    print(f"bytes per ball (balls 2 on):   {per_ball:.1f} over {len(balls)} frames")
    # Large frames reach the terminal in pieces that the split above may
    # cut or join; the phase's total over the default flight's 47 balls
    # does not depend on it (it includes the first and last frames).
    print(f"flight phase per ball (/ 47):  {sum(f[2] for f in flight) / 47:.1f}")
print(f"CPU while idle at the title:   {idle_ticks / hz:.2f} s in 5 s ({100 * idle_ticks / hz / 5:.2f} % of one core)")
PY
  if [[ $format != symbols ]]; then kill "$xterm_pid" 2>/dev/null || true; fi
done
