#!/usr/bin/env python3
"""The web page in headless Chromium, WebKitGTK and Firefox ESR against
the native program, and its layout on the devices of a class (Chromium's
device emulation). One browser of each engine serves every test.

Usage: web_test.py PERUDAN PAGE_DIR [unittest arguments]
PERUDAN is the native binary (its headless --screenshot is the reference),
PAGE_DIR the built page (build-web/page). Run with /usr/bin/python3.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from png_summary import read_png  # noqa: E402
from browser import Page, PageServer, missing, start_browser  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

NATIVE = PAGE_DIR = SERVER = None
BROWSERS = {}  # engine: its one browser, started when first needed
REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')

SETTINGS = ' '  # Space on the Result screen
# name, keys after the page has started, program arguments (user ID and
# password: through the start form), exit status when the run ends.
SCRIPTS = [
    ('title', b'', [], None),
    ('default flight', b'x', [], None),
    ('Settings menu: speed 80 typed, then a re-plot', b'x' + SETTINGS.encode() + b'\r80\r\x1b\r', [], None),
    ('centre-line sub-menu: middle chosen', b'x    \r  \r\x1b\x1b', [], None),
    ('centre-line sub-menu open', b'x    \r ', [], None),
    ('Slow flight', b'x' + b'-' * 22 + b'\r', [], None),
    ('the overflow fault', b'x \r1e20\r\x1b\r', [], 132),
    ('a break in the Settings menu', b'x \x03', [], 130),
    ('farewell', b'x\x1b', [], 0),
    ('farewell with an ID', b'\x1b', ['たろう', 'パス1x'], 0),
]
# What the other engines run too.
KEY_SCRIPTS = ('default flight', 'Settings menu: speed 80 typed, then a re-plot', 'the overflow fault', 'farewell',
               'farewell with an ID')
TYPED = {b' ': ' ', b'\r': Keys.RETURN, b'\x1b': Keys.ESCAPE, b'\x08': Keys.BACKSPACE}


def setUpModule():
    global SERVER
    SERVER = PageServer(PAGE_DIR)


def tearDownModule():
    for browser in BROWSERS.values():
        browser.quit()
    SERVER.close()


def browser(engine):
    if missing(engine):
        raise unittest.SkipTest(engine + ' is not installed: ' + ', '.join(missing(engine)))
    if engine not in BROWSERS:
        BROWSERS[engine] = start_browser(engine)
    return BROWSERS[engine]


def differences(shown, reference):
    """'' when both images are equal, else where they differ."""
    if shown[:2] != reference[:2]:
        return f'size {shown[:2]} against {reference[:2]}'
    width = shown[0]
    pixels = [(i // 3 % width, i // 3 // width) for i in range(0, len(shown[2]), 3)
              if shown[2][i:i + 3] != reference[2][i:i + 3]]
    if not pixels:
        return ''
    i = (pixels[0][1] * width + pixels[0][0]) * 3
    return (f'{len(pixels)} pixels differ, the first at {pixels[0]}: {shown[2][i:i + 3].hex()} '
            f'against {reference[2][i:i + 3].hex()}; box {min(p[0] for p in pixels)},{min(p[1] for p in pixels)}'
            f' to {max(p[0] for p in pixels)},{max(p[1] for p in pixels)}')


def native(keys, arguments):
    """Exit status and the RGB bytes of the native headless --screenshot."""
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, 'screen.png')
        result = subprocess.run([NATIVE, '--ui=headless', '--screenshot=' + png, '--', *arguments],
                                input=keys, capture_output=True, timeout=60)
        width, height, rows = read_png(png)
        return result.returncode, (width, height, b''.join(rows))


class PageTest(unittest.TestCase):
    engine = 'chromium'

    @classmethod
    def setUpClass(cls):
        cls.page = Page(browser(cls.engine), SERVER)
        cls.driver = cls.page.driver
        cls.server = SERVER

    def start_with_id(self, user_id, password):
        """Fills and sends the start form; returns what the password field held."""
        self.page.click('#login summary')
        self.page.fill('#user-id', user_id)
        self.page.fill('#password', password)
        shown = self.page.script('return document.getElementById("password").value')
        self.page.click('#start-form button[type=submit]')
        self.page.wait_until(lambda: self.page.state() != 'waiting' or self.page.frames() > 0)
        self.page.settle()
        return shown

    def assert_same_screen(self, name, keys, arguments, expected_status, via):
        status, reference = native(keys, arguments)
        self.assertEqual(status, expected_status or 0, name + ': native status')
        self.assertEqual(differences(self.page.pixels(), reference), '',
                         f'{name} ({via}, {self.engine}): canvas against --screenshot')
        if expected_status is None:
            self.assertEqual(self.page.state(), 'waiting', name)
        else:
            self.assertEqual((self.page.state(), self.page.status()), ('ended', expected_status), name)


class SameInEveryEngine:
    """Run in each engine: the screens, the keys, the farewell kept."""
    scripts = KEY_SCRIPTS

    def test_canvas_equals_the_native_screenshot(self):
        for name, keys, arguments, expected_status in SCRIPTS:
            if name not in self.scripts:
                continue
            with self.subTest(name):
                self.page.open('?pace=0')
                if arguments:
                    shown = self.start_with_id(*arguments)
                    self.assertEqual(shown, '*' * len(arguments[1]), 'the password field keeps only asterisks')
                    self.assertNotIn(arguments[1], self.page.script('return document.documentElement.outerHTML'))
                # A typed break ends the run at once, ahead of keys not yet
                # read; piped keys are read in order. So it comes alone.
                before, _, after = keys.partition(b'\x03')
                for chunk in (before, b'\x03' + after) if b'\x03' in keys else (keys,):
                    self.page.send(chunk)
                    self.page.settle()
                self.assert_same_screen(name, keys, arguments, expected_status, 'sent bytes')

    def test_keyboard_and_key_bar_send_the_same_keys(self):
        # Speed 9, Backspace, 80; a shorter interval; a re-plot; the farewell.
        keys = b'x \r9\x0880\r\x1b-\r\x1b'
        self.page.open('?pace=0')
        for byte in keys:
            key = bytes([byte])
            self.page.type(TYPED.get(key, key.decode()))
            self.page.settle()
        self.assert_same_screen('keyboard', keys, [], 0, 'keyboard')

        self.page.open('?pace=0')
        self.page.send(b'x')
        self.page.settle()
        for byte in keys[1:]:
            self.page.click(f'#keybar button[data-keys="{byte}"]')
            self.page.settle()
        self.assert_same_screen('key bar', keys, [], 0, 'key bar')
        # The farewell stays on the screen, and a key changes nothing.
        self.page.type('x')
        self.assert_same_screen('after the farewell', keys, [], 0, 'key bar')


class Chromium(SameInEveryEngine, PageTest):
    scripts = [script[0] for script in SCRIPTS]


class WebKit(SameInEveryEngine, PageTest):
    engine = 'webkit'


class Firefox(SameInEveryEngine, PageTest):
    engine = 'firefox'


class WebPageTest(PageTest):
    def test_states_follow_the_program(self):
        self.page.open()  # paced as the window: the flight takes about 0.8 s
        self.page.script('''
            window.seenStates = [];
            new MutationObserver(() => seenStates.push(document.getElementById('screen').dataset.state))
                .observe(document.getElementById('screen'), { attributeFilter: ['data-state'] });''')
        self.page.send(b'x')
        self.page.settle()
        self.page.send(b'\x1b')
        self.page.settle()
        self.assertEqual(self.page.script('return seenStates'), ['running', 'waiting', 'running', 'ended'])
        self.assertEqual(self.page.status(), 0)

    def test_ctrl_c_is_a_break(self):
        self.page.open()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys('c').key_up(Keys.CONTROL).perform()
        self.page.settle()
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 130), 'at the title screen')
        # During the paced flight, before its end.
        self.page.open()
        self.page.send(b'x')
        self.page.wait_until(lambda: self.page.frames() > 5)
        self.page.send(b'\x03')
        self.page.settle()
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 130), 'during the flight')
        self.assertLess(self.page.frames(), 30, 'the flight went on after the break')

    def test_f9_held_fast_forwards_the_flight(self):
        # A Slow flight: 3,093 balls, 52 s at one ball a frame.
        keys = b'x' + b'-' * 22 + b'\r'
        self.page.open()
        self.page.send(keys[:-1])
        self.page.settle()
        self.page.send(keys[-1:])
        self.page.wait_until(lambda: self.page.state() == 'running')
        ActionChains(self.driver).key_down(Keys.F9).perform()
        self.page.settle(timeout=20)
        ActionChains(self.driver).key_up(Keys.F9).perform()
        self.assert_same_screen('fast-forward', keys, [], None, 'F9 held')

    def test_the_data_download_is_the_native_trace(self):
        # Two flights, then a single instant (the Settings menu's third item).
        keys = b'x\r   \r3\r'
        self.page.open('?pace=0')
        button = self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=data]')
        self.assertFalse(button.is_enabled(), 'nothing to save before the first flight')
        self.page.send(keys)
        self.page.settle()
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, 'trace.csv')
            subprocess.run([NATIVE, '--ui=headless', '--trace=' + trace], input=keys, stdout=subprocess.DEVNULL,
                           check=True, timeout=60)
            with open(trace, encoding='utf-8') as f:
                self.assertEqual(self.page.script('return perudan.trace()'), f.read())
        self.assertTrue(button.is_enabled())

    def test_restart_starts_a_new_run(self):
        self.page.open('?pace=0')
        self.page.send(b'x\x1b')
        self.page.settle()
        self.assertEqual(self.page.state(), 'ended')
        self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=restart]').click()
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assertEqual(differences(self.page.pixels(), native(b'', [])[1]), '', 'restart shows the title screen')
        # The keys go to the program, not to the buttons clicked last.
        self.driver.find_element(By.ID, 'aspect').click()
        for key in ('x', ' '):
            ActionChains(self.driver).send_keys(key).perform()
            self.page.settle()
        self.assert_same_screen('keys after the buttons', b'x ', [], None, 'keyboard')

    def test_no_frame_is_composed_while_waiting(self):
        self.page.open('?pace=0')
        for keys in (b'', b'x'):  # the title screen, then the Result screen
            self.page.send(keys)
            self.page.settle()
            frames = self.page.frames()
            time.sleep(1)
            self.assertEqual((self.page.frames(), self.page.state()), (frames, 'waiting'))

    def test_nothing_is_requested_outside_the_page_folder(self):
        self.driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        self.page.requested_urls()
        self.server.paths.clear()
        self.page.open('?pace=0')
        self.page.send(b'x\x1b')
        self.page.settle()
        outside = [url for url in self.page.requested_urls()
                   if not url.startswith(self.server.base) and not url.startswith(('data:', 'blob:'))]
        self.assertEqual(outside, [])
        self.assertEqual([path for path in self.server.paths if not path.startswith(self.server.folder)], [])
        self.assertIn(self.server.folder + 'perudan.wasm', self.server.paths)

    def test_a_page_without_its_program_says_so(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, 'page')
            shutil.copytree(PAGE_DIR, broken, ignore=shutil.ignore_patterns('perudan.wasm'))
            server = PageServer(broken)
            try:
                self.driver.get(server.base + 'index.html')
                failure = self.driver.find_element(By.ID, 'failure')
                self.page.wait_until(failure.is_displayed, 10)
                self.assertIn('perudan.wasm: 404', failure.text)
            finally:
                server.close()

    def test_serve_script(self):
        server = subprocess.Popen([os.path.join(REPO, 'scripts', 'serve-web.sh'), '0'], stdout=subprocess.PIPE,
                                  text=True)
        try:
            address = server.stdout.readline().split()[-1]
            self.assertRegex(address, r'^http://127\.0\.0\.1:[0-9]+/$')
            with urllib.request.urlopen(address + 'perudan.wasm') as response:
                self.assertEqual(response.headers['Content-Type'], 'application/wasm')
        finally:
            server.terminate()
            server.wait()
            server.stdout.close()


if __name__ == '__main__':
    NATIVE, PAGE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
