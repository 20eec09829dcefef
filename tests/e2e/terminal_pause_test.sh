#!/usr/bin/env bash
# F8 and F7 in the terminal front-end (under tmux), in real pace: after F8
# the live readout stops at the ball on screen, F7 shows exactly the next
# instant, F8 again lets the flight finish with the rest of it in its own
# time; the final screen and the trace are those of a flight never held.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
unset TMUX
socket="perudan-pause-test-$$"
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tmux -L "$socket" -f /dev/null kill-server 2>/dev/null; }

run '' --trace="$tmp/unpaused.csv" --screenshot="$tmp/unpaused.png" alice pw
python3 - "$socket" "$bin" "$tmp" <<'PY' || fail "F8 and F7 do not hold and step the flight"
import csv, os, re, shlex, subprocess, sys, time
socket, binary, tmp = sys.argv[1:]
tmux = ['tmux', '-L', socket, '-f', '/dev/null']
times = [row['t'] for row in csv.DictReader(open(f'{tmp}/unpaused.csv')) if row['drawn'] == '1']
subprocess.run(tmux + ['new-session', '-d', '-s', 'main', '-x', '80', '-y', '25',
                       f'env -u COLORTERM TERM=xterm-256color {shlex.quote(binary)} --ui=terminal --pace=real '
                       f'--trace={tmp}/held.csv --screenshot={tmp}/held.png alice pw; echo $? >{tmp}/status; '
                       'sleep 600'], check=True)

def screen():
    return subprocess.run(tmux + ['capture-pane', '-p', '-t', 'main'], capture_output=True, text=True).stdout

def shown():
    """The live readout's time, or None."""
    rows = screen().split('\n')
    found = re.search(r'(\d+\.\d{6}) s', rows[2]) if len(rows) > 2 else None
    return found.group(1) if found else None

def keys(*names):
    subprocess.run(tmux + ['send-keys', '-t', 'main'] + list(names), check=True)

def until(test, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(0.05)
    return False

problems = []
if not until(lambda: shown() in times[4:]):
    sys.exit('the flight never reached its fifth ball')
keys('F8')
time.sleep(0.5)
held = shown()
time.sleep(1.5)
if shown() != held or held not in times[:-2]:
    problems.append(f'held at {held}, 1.5 s later {shown()}')
else:
    following = times[times.index(held) + 1]
    keys('F7')
    if not until(lambda: shown() != held, 10):
        problems.append('F7 showed nothing new')
    time.sleep(1)
    if shown() != following:
        problems.append(f'F7 after {held}: {shown()}, want the next instant {following}')
    keys('F8')
    went_on = time.monotonic()
    if not until(lambda: 'キーガイド' in screen(), 30):
        problems.append('F8 again: the flight never ended')
    # The balls left take their real time still: none of the time held
    # was spent on them.
    left = len(times) - times.index(following) - 2
    took = time.monotonic() - went_on
    if took < 0.9 * 0.2 * left:
        problems.append(f'the {left} balls after going on took {took:.2f} s')
    print(f'held at {held} s of {times[-1]} s; the rest took {took:.2f} s', file=sys.stderr)
keys('C-c')
until(lambda: os.path.exists(f'{tmp}/status') and open(f'{tmp}/status').read().strip(), 20)
print('\n'.join(problems), file=sys.stderr)
sys.exit(1 if problems else 0)
PY
[[ $(cat "$tmp/status" 2>/dev/null) == 130 ]] || fail "Ctrl-C on the Result screen: status $(cat "$tmp/status" 2>/dev/null)"
cmp -s "$tmp/unpaused.csv" "$tmp/held.csv" || fail "the trace of the held flight differs from the unpaused one's"
same_png "$tmp/unpaused.png" "$tmp/held.png" || fail "the final screen of the held flight differs from the unpaused one's"

e2e_finish terminal_pause_test
