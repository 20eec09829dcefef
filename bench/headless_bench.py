#!/usr/bin/env python3
"""Figures of the headless front-end; prints them, never passes or fails.

  bench/headless_bench.py [PATH/TO/perudan [PATH/TO/fuzz_program]]
                          [--extended=PATH/TO/OTHER]   (default build/perudan)

- Cost per ball of a Slow flight (interval 0.003 s, about 3,100 balls):
  nanoseconds from timing sessions with and without the flights,
  instructions from callgrind (the ball count too: one _ellipse a ball).
  Goals: under 2 us and at most 2,400 instructions a ball.
- Start-up: a session that ends at the title screen (no keys) against
  /bin/true started the same way, CPU time (user and system) in pairs.
  Goal: within 2.2 times.
- Peak resident memory of a session with flights, menus and the farewell.
  Goal: under 10 MB. Needs GNU time (/usr/bin/time) and, for instructions,
  valgrind.
- Instructions (callgrind) of a full clear (the Plot's, after a default
  flight; goal at most 60,000) and of a session of 51 default flights
  (goal at most 30 million).
- With a second argument, the program fuzz target (scripts/fuzz.sh builds
  it as build-fuzz/fuzz/fuzz_program): executions per second over 30 s of
  fuzzing from the committed corpus, seed 1.
- With --extended, a second program built with the other extended type
  (say build/perudan and build-soft/perudan, -DPERUDAN_SOFT_EXTENDED=ON):
  the instructions per Slow ball of each and their ratio. Goal: the
  software type at most 4,000 instructions a ball (and within 2 times the
  hardware one).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

OTHER = next((os.path.realpath(a.partition('=')[2]) for a in sys.argv[1:] if a.startswith('--extended=')), None)
ARGUMENTS = [a for a in sys.argv[1:] if not a.startswith('--extended=')]
BINARY = os.path.realpath(ARGUMENTS[0] if ARGUMENTS else 'build/perudan')
FUZZ_PROGRAM = ARGUMENTS[1] if len(ARGUMENTS) > 1 else None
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


def callgrind(keys, binary=BINARY):
    """(instructions, calls of _ellipse, [(calls, instructions)] of the Plot's _clearscreen) of one session."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'callgrind.out')
        run(['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out, binary, '--ui=headless'], keys,
            stderr=subprocess.DEVNULL)
        return parse_callgrind(out)


def slow_ball_instructions(binary=BINARY):
    """(instructions per ball, balls) of one Slow flight."""
    base_instructions, base_balls, _ = callgrind(TO_SLOW, binary)
    one_instructions, one_balls, _ = callgrind(TO_SLOW + b'\r', binary)
    balls = one_balls - base_balls
    return (one_instructions - base_instructions) / balls, balls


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
        instructions, balls = slow_ball_instructions()
        print(f'Slow flight: {balls} balls')
        print(f'  instructions per ball: {instructions:,.0f} (goal: at most 2,400)')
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


def cpu_seconds(command):
    """User and system time of one run with empty standard input, from wait4."""
    with open(os.devnull, 'rb') as stdin, open(os.devnull, 'wb') as stdout:
        process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=stdout)
        _, _, usage = os.wait4(process.pid, 0)
        process.returncode = 0
    return usage.ru_utime + usage.ru_stime


def start_up():
    # Paired: the program and /bin/true in turn, each pair's ratio of CPU
    # time, so that the machine's drift cancels; the median pair quoted.
    repeats = 200
    programs, trues, ratios = [], [], []
    for _ in range(repeats):
        program = cpu_seconds([BINARY, '--ui=headless'])
        true = cpu_seconds(['/bin/true'])
        programs.append(program)
        trues.append(true)
        if true > 0:
            ratios.append(program / true)
    print(f'Start-up to the title screen (CPU, {repeats} pairs): {statistics.median(programs) * 1e3:.2f} ms, '
          f'/bin/true {statistics.median(trues) * 1e3:.2f} ms: {statistics.median(ratios):.2f} times, the median pair '
          f'(quartiles {statistics.quantiles(ratios)[0]:.2f} and {statistics.quantiles(ratios)[2]:.2f}; '
          f'goal: within 2.2 times)')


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


def extended_types():
    """Instructions per Slow ball of the two programs, which must agree on the balls."""
    first, first_balls = slow_ball_instructions(BINARY)
    other, other_balls = slow_ball_instructions(OTHER)
    if first_balls != other_balls:
        sys.exit(f'headless_bench: {first_balls} balls against {other_balls}: the programs disagree')
    print(f'Instructions per Slow ball: {first:,.0f} ({BINARY}), {other:,.0f} ({OTHER}): '
          f'{other / first:.2f} times (goal for the software extended type: at most 4,000 instructions, 2 times)')


if __name__ == '__main__':
    for binary in (BINARY, OTHER or BINARY):
        if not os.access(binary, os.X_OK):
            sys.exit(f'headless_bench: no program at {binary}; build it first (cmake --build build)')
    if OTHER and not shutil.which('valgrind'):
        sys.exit('headless_bench: --extended needs valgrind')
    flight_cost()
    session_cost()
    start_up()
    peak_memory()
    if FUZZ_PROGRAM:
        fuzz_speed(FUZZ_PROGRAM)
    if OTHER:
        extended_types()
