#!/usr/bin/env python3
"""A pseudo-terminal that plays the terminal for perudan: it answers the
queries as told (in pieces, late, with any sizes, or as a known terminal
from ANSWERS), reports any window size, and reads the output only when
asked, as fast as it comes or at a given number of bytes a second (a slow
link), so that it can also stall like a frozen link or a paused pane.

The program runs in a session of its own on the terminal, as the
foreground job of a small launcher (this file run with --launch) in the
same session, so job control works as under a shell: Ctrl-Z stops it and
the terminal's signals reach it. The launcher reports how the program
fared ("pid N", then "stopped N", "signal N" or "exit N") on a pipe.
"""
import fcntl
import os
import platform
import pty
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import time

QUERY_END = b'\x1b[c'  # the device attributes query, the last one sent
# What some terminals answer to the start-up queries (given all at once,
# after the device attributes query): kitty (its graphics query too),
# xterm started with -ti vt340 (sixels), tmux (which answers both device
# attributes itself, naming itself in the secondary ones, 84, and as a
# VT100 with no graphics in the primary).
ANSWERS = {
    'kitty': [(0, b'\x1b[>1;4000;29c\x1b_Gi=31;OK\x1b\\\x1b[6;17;8t\x1b[4;425;640t\x1b[?62;c')],
    'xterm-sixels': [(0, b'\x1b[>41;379;0c\x1b[6;17;8t\x1b[4;425;640t\x1b[?63;1;2;4;6;9;15;22c')],
    'tmux': [(0, b'\x1b[>84;0;0c\x1b[?1;2c')],
}
# The numbers of the system calls a program waits in for a terminal to
# take its output: write(), or poll() on a non-blocking write.
WRITE_SYSCALLS = {'x86_64': {'1', '7', '271'}, 'aarch64': {'64', '73'}}.get(platform.machine())


def launch(status_fd, limit_bytes, argv):
    """The launcher: the program in its own foreground process group."""
    status = os.fdopen(status_fd, 'w', buffering=1)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(0, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT's dump
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
        os.execv(argv[0], argv)
    status.write(f'pid {child}\n')
    while True:
        _, code = os.waitpid(child, os.WUNTRACED)
        if os.WIFSTOPPED(code):
            status.write(f'stopped {os.WSTOPSIG(code)}\n')
            continue
        status.write(f'signal {os.WTERMSIG(code)}\n' if os.WIFSIGNALED(code) else f'exit {os.WEXITSTATUS(code)}\n')
        return


class FakeTerminal:
    def __init__(self, argv, rows=25, columns=80, x_pixels=0, y_pixels=0, answer=None, env=None,
                 memory_limit=0):
        """answer: a list of (delay in s, bytes) sent, one after another,
        once the queries have come; None answers nothing."""
        self.master, slave = pty.openpty()
        self.resize(rows, columns, x_pixels, y_pixels)
        status_read, status_write = os.pipe()
        environment = dict(os.environ, TERM='xterm-256color')
        environment.pop('COLORTERM', None)
        environment.pop('TMUX', None)
        environment.update(env or {})

        def take_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.launcher = subprocess.Popen(
            [sys.executable, __file__, '--launch', str(status_write), str(memory_limit), '--', *argv],
            stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=environment, preexec_fn=take_terminal,
            pass_fds=(status_write,))
        os.close(slave)
        os.close(status_write)
        self.status = os.fdopen(status_read)
        self.pid = int(self.status.readline().split()[1])
        self.output = b''
        self.arrivals = []  # (time.monotonic(), bytes read then)
        self.answer = list(answer) if answer is not None else None

    def resize(self, rows, columns, x_pixels=0, y_pixels=0):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, x_pixels, y_pixels))

    def type(self, data):
        os.write(self.master, data)

    def read(self, seconds, rate=None):
        """Reads (and answers) for that long, or until the program ends;
        at most `rate` bytes a second if given, in pieces of a hundredth
        of a second's worth."""
        deadline = time.monotonic() + seconds
        allowed, since = 0.0, time.monotonic()
        while (left := deadline - time.monotonic()) > 0:
            size = 65536
            if rate:
                now = time.monotonic()
                allowed = min(allowed + (now - since) * rate, rate / 100)
                since = now
                if allowed < 1:
                    time.sleep(min(left, (1 - allowed) / rate))
                    continue
                size = int(allowed)
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.master, size)
            except OSError:  # the program has gone, and with it the terminal
                return
            allowed -= len(data)
            self.output += data
            self.arrivals.append((time.monotonic(), len(data)))
            if self.answer is not None and QUERY_END in self.output:
                for delay, piece in self.answer:
                    time.sleep(delay)
                    self.type(piece)
                self.answer = None

    def unread(self):
        """Bytes the program wrote that this terminal has not read yet (of
        the kernel's buffer, what it shows: at most some 4 KB)."""
        return struct.unpack('i', fcntl.ioctl(self.master, termios.FIONREAD, b'\0' * 4))[0]

    def blocked_writing(self, seconds):
        """Waits, reading nothing, until the program is stuck writing: in
        write(), or waiting in poll() with the terminal's buffer full."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                with open(f'/proc/{self.pid}/syscall') as f:
                    call = f.read().split()[0]
            except (OSError, IndexError):
                return False
            if WRITE_SYSCALLS is not None and call in WRITE_SYSCALLS and self.unread() >= 4000:
                return True
            time.sleep(0.05)
        return False

    def peak_memory(self):
        """The program's largest resident size so far, in MB."""
        with open(f'/proc/{self.pid}/status') as f:
            for line in f:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1]) // 1024
        return None

    def ended(self, seconds):
        """How the program ended or stopped ("signal 15", "exit 0",
        "stopped 20"), or None while it still runs after that long."""
        ready, _, _ = select.select([self.status], [], [], seconds)
        return self.status.readline().strip() if ready else None

    def settings(self):
        """Whether the terminal is back in line mode with echo."""
        lflag = termios.tcgetattr(self.master)[3]
        return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.launcher.wait()
        self.errors = self.launcher.stderr.read().decode(errors='replace')
        self.launcher.stderr.close()
        self.status.close()
        os.close(self.master)


if __name__ == '__main__' and sys.argv[1] == '--launch':
    launch(int(sys.argv[2]), int(sys.argv[3]), sys.argv[5:])
