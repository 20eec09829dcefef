#!/usr/bin/env bash
# Figures of the window front-end; prints them, never passes or fails.
#
#   bench/window_bench.sh [PATH/TO/perudan] [SECONDS]   (default build/perudan, 5)
#
# The CPU the window uses while it waits, under a virtual X server (Xvfb)
# at --scale=2 (1280 x 800): at the title screen, where nothing moves, and
# at a value prompt, where the cursor blinks twice a second. Goal: the
# prompt within 2 times the title.
set -euo pipefail
bin=$(realpath "${1:-build/perudan}")
seconds=${2:-5}
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$tmp/display")

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu PID: per cent of one core over $seconds, after a second to settle.
cpu() {
  sleep 1
  local before after
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {printf "%.2f", t * 100 / (hz * s)}'
}

"$bin" --ui=window --scale=2 </dev/null >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^perudan' | head -1)
title=$(cpu "$pid")
# The Result screen, the Settings menu, then the initial speed's prompt.
xdotool key --window "$window" Return
sleep 2
xdotool key --window "$window" space Return
prompt=$(cpu "$pid")
echo "window idle CPU over ${seconds} s at --scale=2: title screen ${title} %, value prompt ${prompt} % of a core"
awk -v a="$title" -v b="$prompt" 'BEGIN {if (a > 0) printf "prompt / title: %.1f times (goal: at most 2)\n", b / a;
  else print "prompt / title: the title used no measurable CPU (one tick is " 100 / '"$(getconf CLK_TCK)"' / '"$seconds"' " %)"}'
