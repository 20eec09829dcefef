#!/usr/bin/env bash
# --pace=real in the terminal front-end, in both languages: the flight
# shows the instants of its time of flight as they pass. Checked by what
# the screen shows over time, one-sided so that a slow machine passes:
# many instants of the flight are seen in turn, and none much before its
# time.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
unset TMUX
socket="perudan-pace-test-$$"
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tmux -L "$socket" -f /dev/null kill-server 2>/dev/null; }

for language in ja en; do
  e2e_cleanup || true
  # Two arguments: no title screen, the flight starts at once. The wall
  # clock starts before the program does, so no instant is due earlier
  # than it says; the live readout's time (row 3, its first number) is
  # sampled until the flight has run 3 s of its time.
  python3 - "$socket" "$bin" "$language" <<'PY' || fail "$language: the flight does not keep to its time of flight"
import re, shlex, subprocess, sys, time
socket, binary, language = sys.argv[1:]
tmux = ['tmux', '-L', socket, '-f', '/dev/null']
start = time.monotonic()
subprocess.run(tmux + ['new-session', '-d', '-s', 'main', '-x', '80', '-y', '25',
                       f'env -u COLORTERM TERM=xterm-256color {shlex.quote(binary)} --ui=terminal --pace=real '
                       f'--language={language} alice pw; sleep 600'], check=True)
seen = []
while time.monotonic() - start < 30:
    screen = subprocess.run(tmux + ['capture-pane', '-p', '-t', 'main'], capture_output=True, text=True).stdout
    wall = time.monotonic() - start  # taken after the capture: the screen is no younger
    rows = screen.split('\n')
    shown = re.search(r'(\d+\.\d{6}) s', rows[2]) if len(rows) > 2 else None
    if shown:
        seen.append((wall, float(shown.group(1))))
        if seen[-1][1] >= 3:
            break
    time.sleep(0.05)
# A ball shows once the one before it has had its time: its readout may
# lead the clock by one drawing interval (0.2 s), never by more.
ahead = [(round(wall, 3), flight) for wall, flight in seen if flight > wall + 0.2]
times = sorted({flight for _, flight in seen})
print(f'{language}: {len(times)} instants seen, the last at {times[-1] if times else None} s', file=sys.stderr)
if ahead:
    print(f'shown before their time (wall s, flight s): {ahead}', file=sys.stderr)
sys.exit(1 if ahead or len(times) < 8 or times[-1] < 3 else 0)
PY
done

e2e_finish terminal_pace_test
