#!/usr/bin/env bash
# The terminal left as it was found where the terminal is not a plain
# one: inside a real tmux (a server of its own), reached with TERM and no
# $TMUX as over SSH from a tmux pane, the start-up queries leave the
# pane's title as it was, during the run and after (and a pseudo-terminal
# answering as tmux gets no kitty query, as kitty and xterm with sixels
# get their formats); and where the program
# leads its own session (`xterm -e perudan`, `ssh -t host perudan`), so
# that no shell could take it back after Ctrl-Z, Ctrl-Z leaves it running
# in raw mode and ESC still reaches the farewell.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
unset TMUX
socket="perudan-session-end-test-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tm kill-server 2>/dev/null; }

title() { tm display -p -t main '#{pane_title}'; }
printf '%s\n' "printf '\\033]2;the shell title\\033\\\\'" \
  "env -u COLORTERM -u TMUX TERM=xterm-256color $(printf '%q' "$bin") --ui=terminal; echo \$? >$tmp/status" 'exec sleep 600' \
  >"$tmp/run.sh"
tm new-session -d -s main -x 80 -y 25 "bash $tmp/run.sh"
for _ in $(seq 100); do tm capture-pane -p -t main | grep -qF '何かキーを押して下さい' && break; sleep 0.05; done
[[ $(title) == 'the shell title' ]] || fail "tmux: the pane's title during the run is '$(title)'"
tm send-keys -t main x
for _ in $(seq 100); do tm capture-pane -p -t main | grep -qF 'キーガイド' && break; sleep 0.05; done
tm send-keys -t main Escape
for _ in $(seq 100); do [[ -s $tmp/status ]] && break; sleep 0.05; done
[[ $(cat "$tmp/status" 2>/dev/null) == 0 ]] || fail "tmux: the run did not end at the farewell"
[[ $(title) == 'the shell title' ]] || fail "tmux: the pane's title after the run is '$(title)'"

# The same answers from a pseudo-terminal: tmux gets no kitty query at
# all; kitty and xterm with sixels get their formats.
python3 - "$bin" <<'PY' || fail "the formats chosen from the answers (above)"
import sys

from fake_terminal import ANSWERS, FakeTerminal

failed = False
for name, shows in (('tmux', None), ('kitty', b'\x1b_Ga=T'), ('xterm-sixels', b'\x1bP0;1;0q')):
    t = FakeTerminal([sys.argv[1], '--ui=terminal', 'alice', 'pw'], x_pixels=640, y_pixels=425, answer=ANSWERS[name])
    t.read(1.5)
    t.close()
    formats = [marker for marker in (b'\x1b_Ga=T', b'\x1bP0;1;0q') if marker in t.output]
    queried = b'\x1b_Gi=31' in t.output
    if formats != ([shows] if shows else []) or (name == 'tmux' and queried):
        failed = True
        print(f'FAIL: {name}: the pictures sent start with {formats}; kitty query sent: {queried}')
sys.exit(1 if failed else 0)
PY

python3 - "$bin" <<'PY' || fail "Ctrl-Z in a session of its own"
import os
import pty
import select
import signal
import sys
import termios
import time

binary = sys.argv[1]
pid, master = pty.fork()
if pid == 0:  # the session's leader, as under `xterm -e`
    os.environ['TERM'] = 'xterm-256color'
    os.environ.pop('TMUX', None)
    os.execv(binary, [binary, '--ui=terminal', '--terminal-format=symbols', 'alice', 'pw'])


def read(seconds):
    out, deadline = b'', time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        if select.select([master], [], [], left)[0]:
            try:
                out += os.read(master, 65536)
            except OSError:
                break
    return out


# At the Result screen (its key guide shown), however slowly a loaded
# machine gets there.
shown, deadline = b'', time.monotonic() + 30
while 'キーガイド'.encode() not in shown and time.monotonic() < deadline:
    shown += read(0.2)
os.write(master, b'\x1a')  # Ctrl-Z
read(1)
ended, _ = os.waitpid(pid, os.WNOHANG | os.WUNTRACED)
raw = not termios.tcgetattr(master)[3] & termios.ICANON
os.write(master, b'\x1b')
gone, deadline = 0, time.monotonic() + 30
while not gone and time.monotonic() < deadline:
    read(0.2)
    gone, status = os.waitpid(pid, os.WNOHANG)
failed = []
if ended:
    failed.append('Ctrl-Z stopped or ended the program')
if not raw:
    failed.append('the terminal is back in line mode a second after Ctrl-Z')
if not gone or os.waitstatus_to_exitcode(status) != 0:
    failed.append('ESC did not reach the farewell')
    if not gone:
        os.kill(pid, signal.SIGKILL)
for line in failed:
    print('FAIL:', line)
sys.exit(1 if failed else 0)
PY

e2e_finish terminal_session_end
