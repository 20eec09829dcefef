#!/usr/bin/env python3
"""Figures of the web page in headless Chromium; prints them, never passes
or fails. Run with Debian's Python (it has selenium):

  /usr/bin/python3 bench/web_bench.py [build/perudan [build-web/page]]

- Transferred size: the page's files raw, gzip-compressed (level 9) and
  as the build's brotli copies (.br), goal at most 1 MB compressed; and
  the single-file page beside the folder (goal at most 600 KB).
- Time from navigation to the title screen (data-state "waiting"), median
  of 5 loads with the browser's cache off.
- Per ball of a Slow flight (interval 0.003 s, 3,093 balls), in 5 rounds,
  at ?pace=0 (as fast as possible, shown 60 times a second) and at
  ?pace=100000 (shown only when the program waits), against the native
  headless program's CPU time a ball (user and system time from wait4, of
  a session of 60 Slow flights less one without them, so that start-up
  cancels). The page's figure the goal uses (at most 3.5 times native at
  ?pace=0) is CPU time as well: the renderer main thread's time
  (Chromium's TaskDuration, which counts the program, the canvas and the
  browser's own work for the frames, and not its idle wait between them)
  from a Return until 61 flights have flown, less the same for 1 flight.
  Each round measures the native program, then the page, and takes their
  ratio: the median of the rounds' ratios is the figure, their range and
  the ratio of the fastest rounds are printed beside it. The wall clock of
  one flight is printed too: a flight lasts about one frame, so that
  figure is mostly the frame's wait.
  Measured (Chromium 156, a shared 15-core machine), one run: native
  0.14 us a ball; ?pace=0 0.83 us, 5.9 times native (rounds from 5.3 to
  7.9 times; before the flights table and the probe, 4.4 times);
  ?pace=100000 0.65 us, 4.5 times.
- The renderer's main-thread time (Chromium's TaskDuration) over 5 s at
  the title screen: what a waiting page costs.
- A paced flight: a Slow flight at ?pace=real (9.28 s of flight) and one
  at the page's default pace, each the median of 3: the renderer main
  thread's time as a share of one core over the flight (goal at ?pace=real:
  at most 5 %), the program's wake-ups (timers, frame requests and
  zero-delay turns it asked for) a second, the frames shown a second, and
  the flight's wall clock against its own time (a flight whose balls fell
  behind their times would last longer).
  Measured (Chromium 156, a shared 15-core machine, the bench's window):
  ?pace=real 5.9 to 7.4 % of a core (medians of rounds taken in turn
  with the previous build, which gave 7.6 to 7.8 %), 60 wake-ups and 60
  frames a second, 9.27 s (before the page waited by display frames:
  13.7 %, 446 wake-ups, 55 frames); in a window where the screen is scaled
  by a whole number (720 x 1000) 4.3 to 5.3 % (the previous build 6.6 to
  8.3 %); the default pace 4.8 % (before: 10.2 %, 106 wake-ups).
- perudan.html opened from disk (file://): from navigation to the title
  screen, median of 5 loads.
"""
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Page, PageServer, start_chromium  # noqa: E402

SLOW = b'x' + b'-' * 22  # the Result screen with the interval at Slow
SLOW_BALLS = 3093
RUNS = 5


def sizes(page_dir):
    print('Transferred size (goal: at most 1 MB compressed)')
    total_raw = total_gzip = total_brotli = 0
    # What a visit loads: the page, its modules and style sheet, the program.
    loaded = sorted(name for name in os.listdir(page_dir)
                    if name.endswith(('.html', '.js', '.css', '.wasm')) and name != 'service-worker.js')
    for name in loaded:
        with open(os.path.join(page_dir, name), 'rb') as file:
            data = file.read()
        packed = len(gzip.compress(data, 9))
        brotli = os.path.getsize(os.path.join(page_dir, name + '.br'))
        total_raw += len(data)
        total_gzip += packed
        total_brotli += brotli
        print(f'  {name:17} {len(data):9,} bytes raw {packed:9,} gzip {brotli:9,} brotli')
    print(f'  {"total":17} {total_raw:9,} bytes raw {total_gzip:9,} gzip {total_brotli:9,} brotli')
    single = os.path.join(os.path.dirname(os.path.abspath(page_dir)), 'perudan.html')
    print(f'  {"perudan.html":17} {os.path.getsize(single):9,} bytes (goal: at most 600 KB)')


def time_to_title(page):
    page.driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    page.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': TITLE_SHOWN})
    times = []
    for _ in range(RUNS):
        page.open()
        times.append(page.script('return window.titleShownAt'))
    print(f'Navigation to the title screen: {statistics.median(times):.0f} ms '
          f'(median of {RUNS}; {min(times):.0f} to {max(times):.0f})')


TITLE_SHOWN = '''
    new MutationObserver((changes, observer) => {
      const canvas = document.getElementById('screen');
      if (canvas && canvas.dataset.state === 'waiting') {
        window.titleShownAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });'''


def single_file_to_title(page, single):
    """perudan.html opened from disk: from navigation to the title screen,
    its program inflated and compiled on the way."""
    url = 'file://' + os.path.abspath(single)
    times = []
    for _ in range(RUNS):
        page.driver.get(url)
        page.wait_until(lambda: page.script('return window.titleShownAt !== undefined'))
        times.append(page.script('return window.titleShownAt'))
    print(f'perudan.html from disk to the title screen: {statistics.median(times):.0f} ms '
          f'(median of {RUNS}; {min(times):.0f} to {max(times):.0f})')


def browser_slow_flight_ms(page, query):
    page.open(query)
    page.send(SLOW)
    page.settle()
    page.script('''
        const canvas = document.getElementById('screen');
        window.flightEnd = null;
        new MutationObserver((changes, observer) => {
          if (canvas.dataset.state === 'waiting') { window.flightEnd = performance.now(); observer.disconnect(); }
        }).observe(canvas, { attributeFilter: ['data-state'] });
        window.flightStart = performance.now();
        perudan.send([13]);''')
    page.wait_until(lambda: page.script('return window.flightEnd !== null'))
    return page.script('return window.flightEnd - window.flightStart')


NATIVE_FLIGHTS = 60


def native_cpu_ms(binary, keys):
    """User and system time of one headless session, in ms."""
    with subprocess.Popen([binary, '--ui=headless'], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL) as process:
        process.stdin.write(keys)
        process.stdin.close()
        _, _, usage = os.wait4(process.pid, 0)
        process.returncode = 0  # reaped here
    return (usage.ru_utime + usage.ru_stime) * 1000


def main_thread_seconds(page):
    """The renderer main thread's time so far, all its tasks (Chromium's
    counter, in s; its ScriptDuration stays at zero while this page's
    WebAssembly runs, so it is not used)."""
    metrics = {m['name']: m['value'] for m in page.driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']}
    return metrics['TaskDuration']


def browser_cpu_ms(page, query, flights):
    """The renderer main thread's time, in ms, from a
    Return on the Slow Result screen until `flights` flights have flown and
    the page waits again."""
    page.open(query)
    page.driver.execute_cdp_cmd('Performance.enable', {})
    page.send(SLOW)
    page.settle()
    before = main_thread_seconds(page)
    page.driver.execute_async_script('''
        const [flights, done] = arguments, canvas = document.getElementById('screen');
        new MutationObserver((changes, observer) => {
          if (canvas.dataset.state === 'waiting' && perudan.pendingInput() === 0) { observer.disconnect(); done(); }
        }).observe(canvas, { attributeFilter: ['data-state'] });
        perudan.send(Array(flights).fill(13));''', flights)
    return (main_thread_seconds(page) - before) * 1000


def per_ball(page, binary):
    us = lambda ms: ms * 1000 / SLOW_BALLS
    page.driver.set_script_timeout(300)
    # pace=0 shows the flight 60 times a second; a pace beyond the flight's
    # balls shows only its end: the program's own cost. Each round measures
    # the native program and then the page, and the ratio is taken within
    # the round: the machine's speed drifts by a quarter and more between
    # minutes on a shared host, which ratios of separate medians would show.
    queries = (('?pace=0', 'shown 60 times a second'), ('?pace=100000', 'shown at its end'))
    native, task, ratios = [], {q: [] for q, _ in queries}, {q: [] for q, _ in queries}
    for _ in range(RUNS):
        native.append((native_cpu_ms(binary, SLOW + b'\r' * NATIVE_FLIGHTS) - native_cpu_ms(binary, SLOW)) / NATIVE_FLIGHTS)
        for query, _ in queries:
            task[query].append((browser_cpu_ms(page, query, NATIVE_FLIGHTS + 1) - browser_cpu_ms(page, query, 1)) /
                               NATIVE_FLIGHTS)
            ratios[query].append(task[query][-1] / native[-1])
    print(f'Slow flight per ball (medians of {RUNS} rounds): native headless {us(statistics.median(native)):.2f} us'
          f' of CPU time ({us(min(native)):.2f} to {us(max(native)):.2f})')
    for query, what in queries:
        wall = statistics.median(browser_slow_flight_ms(page, query) for _ in range(RUNS))
        print(f'  browser {query:13} main thread {us(statistics.median(task[query])):5.2f} us'
              f' ({us(min(task[query])):.2f} to {us(max(task[query])):.2f}),'
              f' {statistics.median(ratios[query]):4.1f} times native'
              f' ({min(ratios[query]):.1f} to {max(ratios[query]):.1f} in the rounds; the fastest rounds'
              f' {min(task[query]) / min(native):.1f} times);'
              f' wall clock of one flight {us(wall):5.2f} us, {what}')
    print('  (the goal, at most 3.5 times native at ?pace=0, compares CPU time with CPU time: the main thread\'s'
          ' tasks, of 61 flights less 1, as native is 60 flights less none, in the same round; the wall clock of'
          ' one flight holds the browser\'s idle wait for its frames)')


# Installed before the page's scripts: every wake-up the page asks for,
# counted, and the display frames in which the canvas changed (looked at
# by a frame request of its own, not counted).
COUNT_WAKE_UPS = '''
    window.wakeUps = 0;
    window.framesShown = 0;
    const frame = window.requestAnimationFrame.bind(window);
    let seen = null;
    const look = () => {
      const shown = window.perudan && perudan.frames();
      if (shown !== seen) { ++window.framesShown; seen = shown; }
      frame(look);
    };
    frame(look);
    for (const name of ['setTimeout', 'requestAnimationFrame']) {
      const original = window[name];
      window[name] = function (callback, ...rest) {
        return original.call(window, (...args) => { ++window.wakeUps; return callback(...args); }, ...rest);
      };
    }
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) { ++window.wakeUps; return post.apply(this, args); };'''


def paced_flight(page):
    script = page.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': COUNT_WAKE_UPS})
    page.driver.execute_cdp_cmd('Performance.enable', {})
    page.driver.set_script_timeout(300)
    try:
        for query, flight_s in (('?pace=real', SLOW_BALLS * 0.003), ('', None)):
            rows = []
            for _ in range(3):
                page.open(query)
                page.send(SLOW)
                page.settle()
                before = main_thread_seconds(page)
                frames, wakes = page.script('return framesShown'), page.script('return wakeUps')
                # One script waits for the flight's end: polling would be
                # the main thread's work too.
                wall = page.driver.execute_async_script('''
                    const done = arguments[arguments.length - 1], canvas = document.getElementById('screen');
                    const start = performance.now();
                    new MutationObserver((changes, observer) => {
                      if (canvas.dataset.state === 'waiting') { observer.disconnect(); done((performance.now() - start) / 1000); }
                    }).observe(canvas, { attributeFilter: ['data-state'] });
                    perudan.send([13]);''')
                rows.append(((main_thread_seconds(page) - before) / wall, (page.script('return wakeUps') - wakes) / wall,
                             (page.script('return framesShown') - frames) / wall, wall))
            share, wakes, fps, wall = (statistics.median(row[i] for row in rows) for i in range(4))
            own = f' (its own time {flight_s:.2f} s)' if flight_s else ''
            print(f'Paced Slow flight at {query or "the default pace"}: main thread {share * 100:.1f} % of a core'
                  f'{" (goal: at most 5 %)" if flight_s else ""}, {wakes:.0f} wake-ups a second, {fps:.1f} frames'
                  f' shown a second, {wall:.2f} s{own}; medians of 3')
    finally:
        page.driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument', {'identifier': script['identifier']})


def waiting_cost(page):
    page.open()
    metrics = lambda: {m['name']: m['value'] for m in page.driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']}
    page.driver.execute_cdp_cmd('Performance.enable', {})
    before = metrics()
    time.sleep(5)
    after = metrics()
    print(f'Renderer main-thread time over 5 s at the title screen: '
          f'{(after["TaskDuration"] - before["TaskDuration"]) * 1000:.1f} ms '
          f'(script {(after["ScriptDuration"] - before["ScriptDuration"]) * 1000:.1f} ms); '
          f'frames composed meanwhile: {page.frames() - 1}')


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else 'build/perudan'
    page_dir = sys.argv[2] if len(sys.argv) > 2 else 'build-web/page'
    sizes(page_dir)
    server = PageServer(page_dir)
    driver = start_chromium()
    try:
        page = Page(driver, server)
        waiting_cost(page)
        paced_flight(page)
        per_ball(page, binary)
        time_to_title(page)
        single_file_to_title(page, os.path.join(os.path.dirname(os.path.abspath(page_dir)), 'perudan.html'))
    finally:
        driver.quit()
        server.close()


if __name__ == '__main__':
    main()
