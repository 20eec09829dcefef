#!/usr/bin/env python3
"""Figures of the headless front-end; prints them, never passes or fails.

  bench/headless_bench.py [PATH/TO/perudan [PATH/TO/fuzz_program]]
                                                 (default build/perudan)

- Cost per ball of a Slow flight (interval 0.003 s, about 3,100 balls):
  nanoseconds from timing sessions with and without the flights,
  instructions from callgrind (the ball count too: one _ellipse a ball).
  Goal: under 2 us a ball.
- Start-up: a session that ends at the title screen (no keys) against
  /bin/true started the same way. Goal: within 3 times.
- Peak resident memory of a session with flights, menus and the farewell.
  Goal: under 10 MB. Needs GNU time (/usr/bin/time) and, for instructions,
  valgrind.
- Instructions (callgrind) of a full clear (the Plot's, after a default
  flight; goal at most 60,000) and of a session of 51 default flights
  (goal at most 30 million).
- With a second argument, the program fuzz target (scripts/fuzz.sh builds
  it as build-fuzz/fuzz/fuzz_program): executions per second over 30 s of
  fuzzing from the committed corpus, seed 1.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BINARY = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else 'build/perudan')
FUZZ_PROGRAM = sys.argv[2] if len(sys.argv) > 2 else None
# Any key leaves the title screen and the default flight is drawn; from
# the default 0.2 s, 22 "-" step the interval down to Slow.
TO_SLOW = b'x' + b'-' * 22
FLIGHTS = 20


def run(command, keys, **kwargs):
    """Runs with `keys` on standard input and the screen dump discarded."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(keys)
        stdin.seek(0)
        return subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=False, **kwargs)


def wall_seconds(command, keys, repeats):
    """Median wall time of `repeats` runs."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run(command, keys)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def callgrind(keys):
    """(instructions, calls of _ellipse, [(calls, instructions)] of the Plot's _clearscreen) of one session."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'callgrind.out')
        run(['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out, BINARY, '--ui=headless'], keys,
            stderr=subprocess.DEVNULL)
        return parse_callgrind(out)


def parse_callgrind(path):
    # Names are compressed: "fn=(7) name" the first time, "fn=(7)" after;
    # the line after a cfn= line is "calls=COUNT ...", the next one
    # "POSITION INCLUSIVE-COST".
    names, total, ellipses, clears = {}, 0, 0, []
    caller = callee = None
    calls = None
    with open(path, errors='replace') as f:
        for line in f:
            if line.startswith(('fn=(', 'cfn=(')):
                key, _, name = line.partition(')')
                key = key.split('(')[1]
                if name.strip():
                    names[key] = name.strip()
                if line.startswith('fn='):
                    caller, callee = names.get(key), None
                else:
                    callee = names.get(key)
            elif line.startswith('calls=') and callee:
                calls = int(line.split()[0][len('calls='):])
                if 'graphics::_ellipse' in callee:
                    ellipses += calls
            elif calls is not None:
                if 'graphics::_clearscreen' in callee and caller and 'simulation::plot' in caller:
                    clears.append((calls, int(line.split()[1])))
                calls = callee = None
            elif line.startswith(('summary:', 'totals:')):
                total = int(line.split()[1])
    return total, ellipses, clears


def flight_cost():
    base, flights = TO_SLOW, TO_SLOW + b'\r' * FLIGHTS
    command = [BINARY, '--ui=headless']
    seconds = wall_seconds(command, flights, 5) - wall_seconds(command, base, 5)
    if shutil.which('valgrind'):
        base_instructions, base_balls, _ = callgrind(base)
        one_instructions, one_balls, _ = callgrind(base + b'\r')
        balls = one_balls - base_balls
        print(f'Slow flight: {balls} balls')
        print(f'  instructions per ball: {(one_instructions - base_instructions) / balls:,.0f} (goal: at most 3,500)')
    else:
        balls = 3093  # what callgrind counts on x86-64
        print(f'Slow flight: about {balls} balls (valgrind not installed: no instruction count)')
    print(f'  time per ball: {seconds / (FLIGHTS * balls) * 1e9:,.0f} ns (goal: under 2,000 ns)')


def session_cost():
    if not shutil.which('valgrind'):
        print('Session of 51 default flights: valgrind not installed, no instruction count')
        return
    # Any key starts the first flight, each Return one more.
    instructions, _, clears = callgrind(b'x' + b'\r' * 50)
    calls = sum(c for c, _ in clears)
    print(f'Session of 51 default flights: {instructions / 1e6:.1f} million instructions (goal: at most 30 million)')
    if calls:
        print(f'  full clear (the Plot\'s, after a flight): {sum(i for _, i in clears) / calls:,.0f} instructions '
              f'(goal: at most 60,000)')


def fuzz_speed(target):
    with tempfile.TemporaryDirectory() as corpus:
        result = subprocess.run([target, '-max_total_time=30', '-seed=1', '-timeout=30', '-rss_limit_mb=2048', corpus,
                                 os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus',
                                              'program')],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    done = [line for line in result.stderr.decode(errors='replace').splitlines() if 'DONE' in line]
    speed = done[-1].split('exec/s:')[1].split()[0] if done else '?'
    print(f'Program fuzz target: {speed} executions per second (30 s from the committed corpus, seed 1)')


def start_up():
    repeats = 200
    program = wall_seconds([BINARY, '--ui=headless'], b'', repeats)
    true = wall_seconds(['/bin/true'], b'', repeats)
    print(f'Start-up to the title screen: {program * 1e3:.2f} ms, /bin/true {true * 1e3:.2f} ms: '
          f'{program / true:.1f} times (goal: within 3 times)')


def peak_memory():
    keys = TO_SLOW + b'\r' * 3 + b' \r80\r\x1b\r' + b'  \r5\r' + b'   \r \r\x1b\x1b\x1b' + b'\x1b'
    # GNU time measures the program alone (a child forked from Python
    # would count Python's own pages).
    result = run(['/usr/bin/time', '-v', BINARY, '--ui=headless'], keys, stderr=subprocess.PIPE)
    for line in result.stderr.decode(errors='replace').splitlines():
        if 'Maximum resident set size' in line:
            kib = int(line.split(':')[1])
            print(f'Peak resident memory of a headless session: {kib:,} KiB = {kib * 1024 / 1e6:.1f} MB '
                  f'(goal: under 10 MB)')


if __name__ == '__main__':
    if not os.access(BINARY, os.X_OK):
        sys.exit(f'headless_bench: no program at {BINARY}; build it first (cmake --build build)')
    flight_cost()
    session_cost()
    start_up()
    peak_memory()
    if FUZZ_PROGRAM:
        fuzz_speed(FUZZ_PROGRAM)
