#!/usr/bin/env bash
# Bytes the terminal front-end writes for the default session (title, the
# default flight, Result screen, farewell), and its CPU time while idle at
# the title screen. Prints figures only.
#
#   bench/terminal_bench.sh [PATH/TO/perudan [FORMAT...]]
#
# once for each --terminal-format given (default: symbols sixels kitty
# iterm; tmux shows no images, but the bytes are what a terminal gets).
#
# The session runs under script(1) inside a detached 80 x 25 tmux, so the
# timing file holds every chunk written with its delay: one frame per
# chunk at 60 frames a second.
set -euo pipefail

bin=$(realpath "${1:-build/perudan}")
formats=("${@:2}")
[[ ${#formats[@]} -gt 0 ]] || formats=(symbols sixels kitty iterm)
tmp=$(mktemp -d)
socket="perudan-terminal-bench-$$"
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT

# A picture shows no text to tmux: pixel formats wait a set time instead.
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

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for format in "${formats[@]}"; do
  # 24-bit colour: the longest attribute sequences, so the largest figures.
  inner="echo \$\$ >$tmp/pid; COLORTERM=truecolor exec $(printf '%q' "$bin") --ui=terminal --terminal-format=$format"
  tm kill-server 2>/dev/null || true
  rm -f "$tmp/timing" "$tmp/typescript"
  echo "--terminal-format=$format"
  tm new-session -d -s bench -x 80 -y 25 \
    "script -q -t$tmp/timing -c $(printf '%q' "$inner") $tmp/typescript; sleep 600"
  wait_for '何かキーを押して下さい'
  pid=$(cat "$tmp/pid")
  sleep 0.5
  idle_start=$(cpu_ticks "$pid")
  sleep 5
  idle_ticks=$(($(cpu_ticks "$pid") - idle_start))
  tm send-keys -t bench Enter
  wait_for 'キーガイド'
  sleep 0.5
  tm send-keys -t bench Escape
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
print(f"CPU while idle at the title:   {idle_ticks / hz:.2f} s in 5 s ({100 * idle_ticks / hz / 5:.2f} % of one core)")
PY
done
