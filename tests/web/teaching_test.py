#!/usr/bin/env python3
"""The page's tools for a lesson in Chromium, WebKitGTK and Firefox ESR,
against the native program: settings from the address and the link back
to them, pause and step, the probe on a ball, the flights table; and, in
Chromium, the printed page.

Usage: teaching_test.py PERUDAN PAGE_DIR [unittest arguments]
"""
import base64
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from png_summary import read_png  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from browser import Page  # noqa: E402
from web_test import browser, setUpModule, tearDownModule  # noqa: E402,F401  (one browser an engine, one server)

NATIVE = None


def native(keys, options=(), output='--screenshot'):
    """The native headless run's status and its file: the screenshot's
    (width, height, RGB bytes), or the text of --trace or --flights."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'out')
        result = subprocess.run([NATIVE, '--ui=headless', *options, output + '=' + path], input=keys,
                                capture_output=True, timeout=60)
        if output != '--screenshot':
            with open(path, encoding='utf-8') as f:
                return result.returncode, f.read()
        width, height, rows = read_png(path)
        return result.returncode, (width, height, b''.join(rows))


class Lesson:
    """Run in each engine."""

    def shown(self):
        return self.page.pixels()

    def settle(self, keys):
        self.page.send(keys)
        self.page.settle()

    def test_the_address_chooses_the_settings_and_a_bad_one_is_said(self):
        self.page.open('?pace=0&speed=40&angle=45&interval=0.2351&centre=upper')
        self.settle(b'x')
        self.assertEqual(self.shown(), native(b'x', ['--speed=40', '--angle=45', '--interval=0.2351',
                                                    '--centre-line=upper'])[1], 'the first flight')
        self.assertTrue(self.page.script('return document.getElementById("settings-note").hidden'))
        self.page.open('?pace=0&speed=fast&interval=0.3')
        note = self.page.script('return document.getElementById("settings-note")')
        self.assertFalse(self.page.script('return arguments[0].hidden', note))
        self.assertIn('speed=fast', self.page.script('return arguments[0].textContent', note))
        self.settle(b'x')
        self.assertEqual(self.shown(), native(b'x', ['--interval=0.3'])[1], 'the default speed, the interval taken')

    def test_the_link_opens_the_settings_the_program_holds(self):
        self.page.open('?pace=0&angle=30')
        button = '#tools [data-action="share-link"]'
        self.assertFalse(self.page.script(f'return document.querySelector(\'{button}\').disabled === false'))
        # 80 m/s typed in the Settings menu, two "+": the Result screen shows them.
        self.settle(b'x \r80\r\x1b++')
        self.page.click(button)
        self.page.wait_until(lambda: self.page.script('return !document.getElementById("share").hidden'))
        link = self.page.script('return document.querySelector("#share a").href')
        self.assertIn('speed=80&angle=30&interval=0.22&centre=lower', link)
        self.assertIn('lang=ja', link)
        self.page.driver.get(link)
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.settle(b'x')
        self.assertEqual(self.shown(), native(b'x \r80\r\x1b++\r', ['--angle=30'])[1],
                         'the link: the flight the settings give')

    def test_pause_holds_the_flight_and_step_draws_one_ball(self):
        balls = [native(b'x', ['--stop-at-ball=%d' % n])[1] for n in range(1, 48)]
        self.page.open('?pace=real')
        self.page.send(b'x')
        time.sleep(1.5)
        self.page.click('#keybar [data-action="pause"]')
        self.page.wait_until(lambda: self.page.canvas_data('paused') == 'true', 10)
        pressed = 'return document.querySelector(\'[data-action="pause"]\').getAttribute("aria-pressed")'
        self.assertEqual(self.page.script(pressed), 'true')
        time.sleep(0.3)
        held = self.shown()
        self.assertIn(held, balls, 'held after a ball of the flight')
        ball = balls.index(held) + 1
        time.sleep(1.5)
        self.assertEqual(self.shown(), held, 'the ball count stops while paused')
        self.page.click('#keybar [data-action="step"]')
        self.page.wait_until(lambda: self.shown() != held, 10)
        time.sleep(0.5)
        self.assertEqual(balls.index(self.shown()) + 1, ball + 1, 'a step: exactly one ball more')
        self.assertEqual(self.page.canvas_data('paused'), 'true', 'still paused after the step')
        self.page.click('#keybar [data-action="pause"]')
        self.page.settle(timeout=20)
        self.assertIsNone(self.page.canvas_data('paused'))
        self.assertEqual(self.shown(), native(b'x')[1], 'the flight finished as if never held')
        self.assertEqual(self.page.script('return perudan.trace()'), native(b'x', output='--trace')[1])

    def probe_at(self, x, y):
        """A click at the screen point (x, y) of the view; the probe's text
        ('' when closed)."""
        self.page.script('''
            const view = document.getElementById('view').getBoundingClientRect();
            document.getElementById('frame').dispatchEvent(new MouseEvent('click', {
              bubbles: true, clientX: view.left + arguments[0] * view.width / 640,
              clientY: view.top + arguments[1] * view.height / 400 }));''', x, y)
        return self.page.script('const p = document.getElementById("probe");'
                                'return p.hidden ? "" : document.getElementById("probe-lines").textContent')

    def test_the_probe_shows_a_balls_trace_row(self):
        trace = native(b'x', output='--trace')[1].splitlines()[1:]
        rows = [row.split(',') for row in trace]
        drawn = [i for i, row in enumerate(rows) if row[7] == '1']
        highest = max(drawn, key=lambda i: float(rows[i][3]))
        self.page.open('?pace=0&lang=en')
        # The title screen's tap is still a key.
        self.probe_at(320, 200)
        self.page.settle()
        self.assertEqual(self.shown(), native(b'x', ['--language=en'])[1], 'a tap started the flight')
        for i in (drawn[0], highest, drawn[-1]):
            row = rows[i]
            # Launched at (20, 290), a metre a pixel, drawn a pixel up and left.
            text = self.probe_at(float(row[2]) + 20 - 0.5, 290 - float(row[3]) - 0.5)
            self.assertIn(f't = {row[1]} s', text, f'trace row {i + 1}')
            self.assertIn(f'x = {row[2]} m, y = {row[3]} m', text)
            self.assertIn(f'vx = {row[4]} m/s, vy = {row[5]} m/s, v = {row[6]} m/s', text)
            self.assertIn(f'trace row {i + 1}', text)
            self.assertIn(f'trace row {i + 1}', self.page.script('return document.getElementById("probe-news").textContent'))
        self.page.click('#probe [data-probe="previous"]')
        self.assertIn(f'trace row {drawn[-2] + 1}', self.page.script('return document.getElementById("probe-lines").textContent'))
        self.assertEqual(self.probe_at(500, 40), '', 'a tap away from the trail closes it')
        self.assertEqual(self.shown(), native(b'x', ['--language=en'])[1], "the screen's pixels are unchanged")
        self.assertEqual(self.page.state(), 'waiting')

    def test_the_flights_table_holds_the_result_screens(self):
        keys = b'x' + b'+\r' + b' \r30\r \r45\r\x1b\r'
        self.page.open('?pace=0')
        self.assertTrue(self.page.script('return document.querySelector(\'[data-action="flights"]\').disabled'))
        self.settle(keys)
        flights = native(keys, output='--flights')[1]
        self.assertEqual(self.page.script('return perudan.flights()'), flights)
        cells = self.page.script('return [...document.querySelectorAll("#flights tbody tr")]'
                                 '.map(tr => [...tr.children].map(td => td.textContent))')
        expected = [row.split(',') for row in flights.splitlines()[1:]]
        self.assertEqual(len(cells), 3)
        for shown, row in zip(cells, expected):
            self.assertEqual(shown[:3] + shown[4:], row[:3] + row[4:])
            self.assertEqual(shown[3], row[3] + ' s')
        # A fault in the next flight adds no row.
        # (The menu opens at its second item, the last one used: three
        # Spaces to the first.)
        self.settle(b'    \r1e18\r \r180\r\x1b\r')
        self.assertEqual(len(self.page.script('return [...document.querySelectorAll("#flights tbody tr")]')), 3)
        self.assertEqual(self.page.status(), 129)


class PageTest(unittest.TestCase):
    engine = 'chromium'

    @classmethod
    def setUpClass(cls):
        cls.page = Page(browser(cls.engine), web_test.SERVER)


class Chromium(Lesson, PageTest):
    def test_the_probes_announcement_reaches_the_accessibility_tree(self):
        self.page.open('?pace=0&lang=en')
        self.settle(b'x')
        self.assertIn('trace row 1', self.probe_at(19.5, 289.5))
        nodes = self.page.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
        live = [n for n in nodes if any(p['name'] == 'live' and p['value']['value'] == 'polite'
                                        for p in n.get('properties', []))]
        by_id = {n['nodeId']: n for n in nodes}
        said = ' '.join(by_id[child].get('name', {}).get('value', '') for n in live for child in n.get('childIds', [])
                        if child in by_id)
        self.assertIn('time t = 0.000000 s', said)
        self.assertIn('flight 1, trace row 1', said)

    def test_printing_gives_one_page(self):
        keys = b'x\r+\r'
        self.page.open('?pace=0&lang=en&speed=40&angle=45')
        self.page.send(keys)
        self.page.settle()
        pdf = base64.b64decode(self.page.driver.execute_cdp_cmd('Page.printToPDF', {
            'paperWidth': 8.27, 'paperHeight': 11.69, 'preferCSSPageSize': True, 'printBackground': True})['data'])
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'page.pdf')
            with open(path, 'wb') as f:
                f.write(pdf)
            info = subprocess.run(['pdfinfo', path], capture_output=True, text=True).stdout
            self.assertRegex(info, r'Pages:\s+1\n', info)
            text = subprocess.run(['pdftotext', path, '-'], capture_output=True, text=True).stdout
            self.assertIn('launch angle 45°, initial speed 40 m/s, drawing interval 0.21 s, centre line lower', text)
            self.assertNotIn('Ctrl-C', text)
            if os.environ.get('PERUDAN_PRINT_PNG'):
                subprocess.run(['pdftoppm', '-png', '-r', '60', path, os.environ['PERUDAN_PRINT_PNG']], check=True)


class WebKit(Lesson, PageTest):
    engine = 'webkit'


class Firefox(Lesson, PageTest):
    engine = 'firefox'


if __name__ == '__main__':
    NATIVE, web_test.PAGE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
