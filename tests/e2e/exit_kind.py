#!/usr/bin/env python3
"""Runs a command and tells how it ended, which a shell's $? cannot.

Usage: exit_kind.py RESULT_FILE COMMAND [ARG...]
The command inherits the standard streams, and SIGINT and SIGQUIT at
their defaults. Its pid goes to RESULT_FILE.pid
once started; when it ends, RESULT_FILE gets "exit N" or "signal NAME"
(a death by that signal, WIFSIGNALED), and this script exits 0.
"""
import os
import signal
import subprocess
import sys

result, command = sys.argv[1], sys.argv[2:]
# A shell's background job starts with SIGINT and SIGQUIT ignored, and an
# ignored signal stays ignored across exec: give the command the defaults
# it would have from a terminal.
for number in (signal.SIGINT, signal.SIGQUIT):
    signal.signal(number, signal.SIG_DFL)
child = subprocess.Popen(command)
# Whole or not at all, so a reader never sees half a number.
with open(result + '.pid.part', 'w') as f:
    f.write(f'{child.pid}\n')
os.rename(result + '.pid.part', result + '.pid')
code = child.wait()
with open(result, 'w') as f:
    f.write(f'signal {signal.Signals(-code).name}\n' if code < 0 else f'exit {code}\n')
