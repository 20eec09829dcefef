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
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from png_summary import read_png  # noqa: E402
from browser import Page, PageServer, emulated, missing, start_browser, tap  # noqa: E402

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


def native_trace(keys):
    """The native headless --trace of the run of `keys`."""
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, 'trace.csv')
        subprocess.run([NATIVE, '--ui=headless', '--trace=' + trace], input=keys, stdout=subprocess.DEVNULL,
                       check=True, timeout=60)
        with open(trace, 'rb') as f:
            return f.read()


def native(keys, arguments, language='ja'):
    """Exit status and the RGB bytes of the native headless --screenshot."""
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, 'screen.png')
        result = subprocess.run([NATIVE, '--ui=headless', '--language=' + language, '--screenshot=' + png, '--',
                                 *arguments],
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

    def assert_larger_in_full_screen(self, name, without_api):
        """Full screen from the tools (or, without_api, the window filled):
        the screen not smaller, its exit a key of the key bar off the
        screen; returns the layout in full screen."""
        if without_api:
            self.page.script('Element.prototype.requestFullscreen = undefined;'
                             'Element.prototype.webkitRequestFullscreen = undefined;')
        before = self.page.script(MEASURE)['screen']
        self.window_before = self.page.script('return [innerWidth, innerHeight]')
        self.page.script('document.querySelector("#tools [data-action=fullscreen]").scrollIntoView({ block: "center" })')
        self.page.click('#tools [data-action=fullscreen]')
        self.page.wait_until(lambda: self.page.script('return !document.getElementById("exit-fullscreen").hidden'), 10)
        if without_api:
            self.assertIsNone(self.page.script('return document.fullscreenElement || null'), name)
        layout = self.page.script(MEASURE)
        screen = layout['screen']
        self.assertGreaterEqual(screen['width'] * screen['height'], before['width'] * before['height'] - 1,
                                f'{name} ({self.engine}): {screen} in full screen, {before} before')
        exit_key = next(key for key in layout['keys'] if key['name'] == '✕')
        self.assertFalse(exit_key['left'] < screen['right'] and screen['left'] < exit_key['right'] and
                         exit_key['top'] < screen['bottom'] and screen['top'] < exit_key['bottom'], name)
        self.assertEqual(self.page.script('return document.getElementById("exit-fullscreen").getAttribute("aria-label")'),
                         '全画面を終了 / Exit full screen')
        return layout

    def leave_full_screen(self):
        self.page.script('document.getElementById("exit-fullscreen").scrollIntoView({ block: "center" })')
        self.page.click('#exit-fullscreen')
        self.page.wait_until(lambda: self.page.script('return document.getElementById("exit-fullscreen").hidden'), 10)
        # WebKit's window takes its size back after the event.
        self.page.wait_until(lambda: self.page.script('return [innerWidth, innerHeight]') == self.window_before, 10)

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


    def test_a_session_past_the_traces_bound_keeps_the_newest_flights(self):
        # The default flight (48 instants), then 50 Slow ones (3,094 each)
        # against a bound of 150,000 instants: the newest 48 are kept, their
        # CSV (9 MB) more than the program's first memory has free.
        slow, kept = 50, 48
        keys = b'x' + b'-' * 22 + b'\r' * slow
        self.page.open('?pace=0&keep=150000')
        self.page.script('''window.saved = null;
            const make = URL.createObjectURL;
            URL.createObjectURL = blob => { window.saved = blob; return make.call(URL, blob); };
            HTMLAnchorElement.prototype.click = function () {};''')
        self.page.send(keys)
        self.page.settle(timeout=120)
        self.assertEqual(self.page.state(), 'waiting', self.page.script('return document.getElementById("failure").textContent'))
        dropped = 1 + slow - kept
        note = self.page.script('const note = document.getElementById("kept"); return note.hidden ? null : note.textContent')
        self.assertIsNotNone(note, 'no note that flights were dropped')
        self.assertIn(f'{kept} ', note)
        self.assertIn(f'{dropped} ', note)
        def memory():  # the program's (which never shrinks), and the page's own where the engine tells
            page = self.driver.execute_cdp_cmd('Runtime.getHeapUsage', {})['usedSize'] if self.engine == 'chromium' else 0
            return {'program': self.page.script('return perudan.memory()'), 'page': page}
        if self.engine == 'chromium':
            self.driver.execute_cdp_cmd('HeapProfiler.collectGarbage', {})
        before = memory()
        self.page.click('#tools [data-action=data]')
        self.page.wait_until(lambda: self.page.script('return window.saved !== null'), 20)
        # The program's memory grew by a part at most, far less than the
        # CSV (9 MB); the page's own gave back what the save held (the Blob
        # is the browser's, outside both).
        if self.engine == 'chromium':
            self.driver.execute_cdp_cmd('HeapProfiler.collectGarbage', {})
        after = memory()
        self.assertLess(after['program'] - before['program'], 2_000_000, (before, after))
        self.assertLess(after['page'] - before['page'], 1_000_000, (before, after))
        self.page.script('window.savedText = null; saved.text().then(text => { window.savedText = text; })')
        self.page.wait_until(lambda: self.page.script('return window.savedText !== null'), 20)
        saved = self.page.script('return window.savedText')
        native_rows = native_trace(keys).decode().split('\n')
        header, rows = native_rows[0], native_rows[1:]
        first_kept = 1 + 1 + slow - kept
        expected = [header] + [row for row in rows if row and int(row.split(',')[0]) >= first_kept]
        self.assertEqual(saved.split('\n')[:-1], expected, 'the kept flights against --trace')

    def test_altgr_text_reaches_the_program(self):
        # AltGr, which browsers on Windows report as Ctrl with Alt, types
        # [, ] and \ on a German keyboard: text at the speed prompt, not
        # control keys. (Keys that WebKit's driver would send shifted, such
        # as @, it sends unshifted.)
        keys = b'x \r'
        self.page.open('?pace=0')
        self.page.send(keys)
        self.page.settle()
        self.page.type_held((Keys.CONTROL, Keys.ALT), '[]\\')
        self.page.settle()
        self.assert_same_screen('AltGr text', keys + b'[]\\', [], None, 'typed with Ctrl and Alt held')

    def test_the_screen_and_its_keys_fit_the_window(self):
        self.page.open()
        layout = self.page.script(MEASURE)
        width, height = layout['viewport']
        screen = layout['screen']
        self.assertGreaterEqual(screen['width'], width / 2, f'{self.engine}: {screen} in {width} x {height}')
        for box in [screen] + layout['keys']:
            self.assertTrue(box['left'] >= 0 and box['top'] >= 0 and box['right'] <= width and box['bottom'] <= height,
                            f'{self.engine}: {box} out of the {width} x {height} window')
        self.assertEqual(layout['backing'][0] % 640, 0)


    def test_the_view_shows_each_screen_pixel_as_its_block(self):
        # The view is drawn in pieces, from what changed, as a flight goes:
        # after a Slow flight (in the window's own layout, then at 4:3,
        # whose rows are taller blocks) it must still be the screen, each
        # pixel a whole block.
        self.page.open('?pace=0')
        self.page.send(b'x' + b'-' * 22 + b'\r')
        self.page.settle()
        for aspect in ('', '4:3'):
            if aspect:
                self.page.script("document.getElementById('aspect').click()")
                self.page.send(b'\r')
                self.page.settle()
            differing, blocks = self.page.script('''
                const screen = document.getElementById('screen'), view = document.getElementById('view');
                const from = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
                const shown = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
                const blockX = view.width / screen.width, blockY = view.height / screen.height;
                let differing = 0;
                for (let y = 0; y < view.height; ++y) {
                  for (let x = 0; x < view.width; ++x) {
                    const at = 4 * (y * view.width + x), source = 4 * (Math.floor(y / blockY) * screen.width + Math.floor(x / blockX));
                    for (let k = 0; k < 4; ++k) if (shown[at + k] !== from[source + k]) { ++differing; break; }
                  }
                }
                return [differing, [blockX, blockY]];''')
            self.assertEqual(differing, 0, f'{self.engine} {aspect or "square"}: blocks {blocks}')

    def test_the_page_reflows_at_320_css_pixels_and_with_wider_text_spacing(self):
        # 1280 CSS px at 400 % zoom: the page in a frame 320 x 256 CSS px,
        # from a page of its own beside the page's folder (whose policy
        # allows no frame).
        site = tempfile.mkdtemp()
        os.symlink(os.path.abspath(PAGE_DIR), os.path.join(site, 'page'))
        with open(os.path.join(site, 'zoomed.html'), 'w', encoding='utf-8') as f:
            f.write('<!DOCTYPE html><iframe id="zoomed" src="page/index.html?pace=0" '
                    'style="width: 320px; height: 256px; border: 0"></iframe>')
        server = PageServer(os.path.join(site, 'page'))
        try:
            self.driver.get(server.base + '../zoomed.html')
            self.page.wait_until(lambda: self.page.script("""
                const frame = document.getElementById('zoomed').contentDocument;
                const screen = frame && frame.getElementById('screen');
                return Boolean(screen) && screen.dataset.state === 'waiting';"""))
            self.check_reflow()
        finally:
            server.close()
            shutil.rmtree(site)

    def check_reflow(self):
        measure = """
            const page = document.getElementById('zoomed').contentDocument, root = page.documentElement;
            const width = root.clientWidth, view = page.getElementById('view').getBoundingClientRect();
            const cut = [...page.querySelectorAll('button, summary, label, input')].filter(b => b.getClientRects().length)
              .filter(b => { const r = b.getBoundingClientRect();
                             return r.left < 0 || r.right > width + 0.5 || b.scrollWidth > b.clientWidth + 1; })
              .map(b => b.textContent.trim() || b.id);
            return { width, sideways: root.scrollWidth - width, screen: view.width, cut };"""
        for spacing in ('', """
                * { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }
                p { margin-bottom: 2em !important; }"""):
            with self.subTest('text spacing' if spacing else 'as it is'):
                if spacing:
                    self.page.script("""
                        const page = document.getElementById('zoomed').contentDocument;
                        page.head.append(Object.assign(page.createElement('style'), { textContent: arguments[0] }));""",
                                     spacing)
                    time.sleep(0.3)  # laid out again as the keys change their size
                layout = self.page.script(measure)
                self.assertGreaterEqual(layout['width'], 300, f'{self.engine}: 320 CSS px less a scroll bar')
                self.assertLessEqual(layout['sideways'], 0, f'{self.engine}: the page scrolls sideways')
                self.assertGreaterEqual(layout['screen'], 0.9 * layout['width'], f'{self.engine}: the screen is too small')
                self.assertEqual(layout['cut'], [], f'{self.engine}: controls cut off')

    def test_the_page_reads_in_the_language_of_the_run(self):
        read = """
            const two = [...document.querySelectorAll('[data-notes]')];
            return [document.documentElement.lang, document.title,
                    document.querySelector('[data-action=save]').textContent.trim(),
                    document.getElementById('frame').getAttribute('aria-label'),
                    document.querySelector('#flights th:nth-child(2)').textContent,
                    [...new Set(two.map(note => note.firstChild.lang))], two.length > 10];"""
        for language, expected in (
                ('ja', ['ja', 'perudan — ペルダン', '画像保存 / Save PNG', "ペルダンの画面 / perudan's screen", '投射角 angle (°)',
                        ['ja'], True]),
                ('en', ['en', 'perudan — projectile motion simulator (ペルダン)', 'Save PNG / 画像保存',
                        "perudan's screen / ペルダンの画面", 'angle 投射角 (°)', ['en'], True])):
            self.page.open('?pace=0&lang=' + language)
            self.assertEqual(self.page.script(read), expected, f'{self.engine}: {language}')

    def test_full_screen_keeps_the_keys_and_a_way_out(self):
        for how in ('the Fullscreen API', 'no Fullscreen API: the window filled'):
            with self.subTest(how):
                self.page.open()
                layout = self.assert_larger_in_full_screen(how, how.startswith('no'))
                width, height = layout['viewport']
                for box in [layout['screen']] + layout['keys']:
                    self.assertTrue(box['top'] >= 0 and box['bottom'] <= height and box['right'] <= width, (how, box))
                # Esc is the program's where the page keeps it (Chromium's
                # Keyboard Lock; the window filled): at the title screen, any key.
                if how.startswith('no') or self.engine == 'chromium':
                    self.page.type(Keys.ESCAPE)
                    self.page.settle()
                    self.assert_same_screen('Esc in full screen', b'\x1b', [], None, 'keyboard')
                self.leave_full_screen()
                self.assertIsNone(self.page.script('return document.fullscreenElement || null'))
                self.assertFalse(self.page.script('return document.getElementById("stage").classList.contains("full")'))


    def test_full_screen_is_never_smaller_in_windows_of_the_layout_sizes(self):
        if self.engine == 'chromium':
            self.skipTest('LayoutTest, under device emulation')
        display = self.page.script('return [screen.width, screen.height]')
        try:
            for name, width, height, *_ in VIEWPORTS:
                if width > display[0] or height > display[1]:
                    continue
                self.resize_window(width, height)
                for without_api in (False, True):
                    with self.subTest(name, without_api=without_api):
                        self.page.open('?pace=0')
                        self.assert_larger_in_full_screen(f'{name} window', without_api)
                        self.leave_full_screen()
        finally:
            self.resize_window(1280, 1000)

    def resize_window(self, width, height):
        if self.engine == 'firefox':
            self.driver.command('WebDriver:SetWindowRect', {'width': width, 'height': height})
        else:
            self.driver.set_window_size(width, height)


class Chromium(SameInEveryEngine, PageTest):
    scripts = [script[0] for script in SCRIPTS]


class WebKit(SameInEveryEngine, PageTest):
    engine = 'webkit'


class Firefox(SameInEveryEngine, PageTest):
    engine = 'firefox'


class WebPageTest(PageTest):
    def test_a_send_larger_than_the_programs_buffer_is_taken_in_pieces(self):
        # 10,000 bytes in one call, one ア (three bytes) across the first
        # 4,096-byte cut: the interval up and down as often.
        keys = b'x' + b'+-' * 2046 + b'+\xe3\x82\xa2-' + b'+-' * 2951
        self.assertEqual(len(keys), 10000)
        self.page.open('?pace=0')
        self.page.send(keys)
        self.page.settle()
        self.assert_same_screen('one long send', keys, [], None, 'sent at once')

    def start_by_script(self, user_id_expression, password):
        """Sends the start form with a user ID the script sets, past what
        typing can give (lone surrogates, beyond maxlength)."""
        self.page.click('#login summary')
        self.page.script(f'document.getElementById("user-id").value = {user_id_expression}')
        self.driver.find_element(By.ID, 'password').send_keys(password)
        self.driver.find_element(By.CSS_SELECTOR, '#start-form button[type=submit]').click()
        self.page.wait_until(lambda: self.page.state() in ('waiting', 'ended', 'failed'))
        self.page.settle()

    def test_the_user_id_reaches_the_program_as_utf8(self):
        # A lone low surrogate is U+FFFD, and the character after it stays.
        self.page.open('?pace=0')
        self.start_by_script('"a\\uDC00b"', 'pw')
        self.page.send(b'\x1b')
        self.page.settle()
        self.assert_same_screen('lone surrogate', b'\x1b', ['a\ufffdb', 'pw'], 0, 'start form')
        # Set by script past maxlength: passed on up to what one word of a
        # command line may hold, refused beyond (the title screen stays).
        self.page.open('?pace=0')
        failure = self.driver.find_element(By.ID, 'failure')
        self.start_by_script('"\u30da".repeat(43690)', 'pw')  # 131,070 bytes
        self.assertFalse(failure.is_displayed(), failure.text)
        self.page.send(b'\x1b')
        self.page.settle()
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 0), 'the longest user ID')
        self.page.open('?pace=0')
        failure = self.driver.find_element(By.ID, 'failure')
        self.start_by_script('"\u30da".repeat(1500000)', 'pw')
        self.assertEqual(failure.text, 'ユーザーIDが長すぎます / the user ID is too long: 4500000 bytes, at most 131072')
        self.assert_same_screen('a user ID too long', b'', [], None, 'the run before it')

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

    def test_the_key_bars_control_fast_forwards_the_flight(self):
        slow = b'x' + b'-' * 22
        control = '#keybar [data-action="fast-forward"]'
        pressed = lambda: self.page.script(f'return document.querySelector(\'{control}\').getAttribute("aria-pressed")')
        self.page.open()
        self.page.send(slow)
        self.page.settle()
        # A tap: on for the rest of the flight, off at its end.
        self.page.send(b'\r')
        self.page.wait_until(lambda: self.page.state() == 'running')
        self.page.click(control)
        self.page.settle(timeout=20)  # 52 s without
        self.assertEqual(pressed(), 'false', 'still on after the flight')
        self.assert_same_screen('tapped fast-forward', slow + b'\r', [], None, 'tap')
        # Pressed and held: until released.
        self.page.send(b'\r')
        self.page.wait_until(lambda: self.page.state() == 'running')
        ActionChains(self.driver).click_and_hold(self.driver.find_element(By.CSS_SELECTOR, control)).perform()
        self.page.settle(timeout=20)
        ActionChains(self.driver).release().perform()
        self.assertEqual(pressed(), 'false')
        self.assert_same_screen('held fast-forward', slow + b'\r\r', [], None, 'hold')

    def test_real_pace_flies_in_the_flights_time(self):
        # The default flight: 9.4 s of flight, 0.8 s at one ball a frame.
        self.page.open('?pace=real')
        self.page.send(b'x')
        time.sleep(2)
        self.assertEqual(self.page.state(), 'running', 'the flight is over before its time')
        self.assertGreater(self.page.frames(), 10)
        self.page.click('#keybar [data-action="fast-forward"]')
        self.page.settle(timeout=20)
        self.assert_same_screen('real pace', b'x', [], None, 'sent bytes')

    def test_downloads_are_named_by_the_local_clock(self):
        self.page.open('?pace=0')
        self.page.send(b'x')
        self.page.settle()
        self.page.script('''window.downloads = [];
            HTMLAnchorElement.prototype.click = function () { downloads.push(this.download); };''')
        for action in ('save', 'data'):
            self.page.click(f'#tools [data-action={action}]')
        self.page.wait_until(lambda: len(self.page.script('return downloads')) == 2, 10)
        names = sorted(self.page.script('return downloads'), key=lambda name: name[-3:])  # the PNG comes later
        for name, extension in zip(names, ('csv', 'png')):
            self.assertRegex(name, r'^perudan-[0-9]{8}-[0-9]{6}\.' + extension + '$')
            taken = time.mktime(time.strptime(name[8:23], '%Y%m%d-%H%M%S'))
            self.assertLess(abs(taken - time.time()), 10, name + ': not the local time')

    def test_the_guide_names_every_label_of_the_screens(self):
        guide = self.page.script('return document.getElementById("guide").textContent')
        for label in ('現在の時間', '現在位置', '横方向', '縦方向', '合成', '最高点', '高さ０', '現在の設定', '投射角', '初速度',
                      '描写間隔', 's/回', '連続', 'High', 'Middle', 'Slow', '指定秒描写', '希望時間を入力して下さい', '中央線',
                      '上段', '中段', '下段', 'ESP', 'Ctrl-C', 'e は指数'):
            self.assertIn(label, guide)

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

    def test_a_long_session_keeps_every_flight(self):
        # After the first (default) flight of 48 instants, 250 Slow flights
        # of 3,094 each (the last one undrawn), more than the program's
        # first memory holds: the page goes on and saves them all.
        flights = 250
        self.page.open('?pace=100000')
        self.page.send(b'x' + b'-' * 22 + b'\r' * flights)
        self.page.wait_until(lambda: self.page.state() != 'running' and self.page.script('return perudan.pendingInput()') == 0, 120)
        self.assertEqual(self.page.state(), 'waiting', self.driver.find_element(By.ID, 'failure').text)
        rows = self.page.script('return perudan.trace().split("\\n").filter(line => line !== "").length')
        self.assertEqual(rows, 1 + 48 + flights * 3094, 'the header and every instant')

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

    def test_english_by_the_switch_and_the_address(self):
        def expect(language, keys, via):
            self.page.send(keys)
            self.page.settle()
            self.assertEqual(differences(self.page.pixels(), native(keys, [], language)[1]), '',
                             f'{via}: canvas against --language={language} --screenshot')
            pressed = self.page.script('return [...document.querySelectorAll("[data-language]")]'
                                       '.map(b => b.dataset.language + "=" + b.getAttribute("aria-pressed"))')
            self.assertEqual(pressed, ['ja=' + str(language == 'ja').lower(), 'en=' + str(language == 'en').lower()])

        def switch(language):
            self.driver.find_element(By.CSS_SELECTOR, f'[data-language={language}]').click()
            self.page.wait_until(lambda: self.page.state() == 'waiting')

        self.page.open('?pace=0&lang=en')
        expect('en', b'', '?lang=en, title')
        expect('en', b'x ', '?lang=en, Settings menu')
        self.page.open('?pace=0')
        self.page.send(b'x')
        self.page.settle()
        switch('en')  # restarts the run, at the title screen
        expect('en', b'', 'the switch, title')
        # The address keeps the choice: a reload (or a bookmark) comes back in it.
        self.assertEqual(self.page.script('return location.search'), '?pace=0&lang=en')
        self.driver.refresh()
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        expect('en', b'', 'reloaded after the switch, title')
        expect('en', b'x\x1b', 'the switch, farewell')
        switch('ja')
        expect('ja', b'x', 'back to Japanese, Result screen')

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
                self.assertFalse(self.driver.find_element(By.ID, 'loading').is_displayed(), 'still loading')
                # Served, so the server is not what is missing.
                self.assertNotIn('web server', failure.text)
                self.assertEqual(self.page.state(), 'failed')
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
            # A NUL byte names no file: a bad request, not a traceback.
            with self.assertRaises(urllib.error.HTTPError) as refused:
                urllib.request.urlopen(address + 'index.html%00.png')
            self.assertEqual(refused.exception.code, 400)
            refused.exception.close()
        finally:
            server.terminate()
            server.wait()
            server.stdout.close()

# name, CSS width and height, device pixels per CSS pixel, touch, the
# screen's CSS width at least.
VIEWPORTS = [
    ('portrait phone', 390, 844, 3, True, 360),
    ('landscape phone', 844, 390, 3, True, 400),
    ('tablet', 1024, 768, 2, True, 800),
    ('Chromebook', 1366, 768, 1, False, 800),
    ('laptop at 125 %', 1536, 730, 1.25, False, 800),
    ('1920 x 1080', 1920, 1080, 1, False, 1280),
    ('small phone', 320, 480, 2, True, 288),
    ('1280 x 1024 at 400 % zoom', 320, 256, 4, False, 288),
    ('small phone, landscape', 480, 320, 2, True, 200),
    ('iPad, landscape, under the browser bars', 1024, 690, 2, True, 700),
    ('portrait tablet', 768, 1024, 2, True, 750),
    ('laptop at 150 %', 1280, 600, 1.5, False, 700),
    ('1920 x 955', 1920, 955, 1, False, 1280),
    ('1920 x 1080 at 200 % zoom', 960, 540, 2, False, 640),
    ('3840 x 2160', 3840, 2160, 1, False, 3000),
]

KEYPAD = [['7', '8', '9'], ['4', '5', '6'], ['1', '2', '3'], ['0', '.', 'e']]
TWO_ROWS = [['7', '8', '9', '4', '5', '6'], ['1', '2', '3', '0', '.', 'e']]
DIGITS_IN_TWO_ROWS = {'tablet', 'iPad, landscape, under the browser bars'}

# Where everything is, in CSS pixels of the viewport.
MEASURE = """
    const box = element => { const r = element.getBoundingClientRect();
                             return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const view = document.getElementById('view');
    const shown = element => element.getClientRects().length > 0;
    return {
      screen: box(view), backing: [view.width, view.height], sharp: view.classList.contains('sharp'),
      keysBeside: document.getElementById('stage').classList.contains('beside'),
      keys: [...document.querySelectorAll('#keybar button')].filter(shown).map(b => ({ name: b.textContent, ...box(b) })),
      // The digits' labels row by row, each row left to right, as they are seen.
      digits: Object.entries([...document.querySelectorAll('#keybar .numbers button')].reduce((rows, b) => {
        const r = b.getBoundingClientRect(); (rows[Math.round(r.top)] ||= []).push([r.left, b.textContent]); return rows; }, {}))
        .sort((a, b) => a[0] - b[0]).map(([, row]) => row.sort((a, b) => a[0] - b[0]).map(([, label]) => label)),
      buttons: [...document.querySelectorAll('button, summary, #tools label')].filter(shown)
        .map(b => ({ name: b.textContent.trim(), ...box(b) })),
      viewport: [document.documentElement.clientWidth, innerHeight], scroll: [scrollX, scrollY],
      scrollWidth: document.documentElement.scrollWidth,
      shifts: window.layoutShifts,
    };"""


class LayoutTest(PageTest):
    """The page on the devices of a class, in Chromium's device emulation."""

    def open_as(self, width, height, ratio, touch, query='?pace=0'):
        # Layout shifts from the first paint on, for the check below.
        script = self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': """
            window.layoutShifts = 0;
            new PerformanceObserver(list => { for (const shift of list.getEntries()) layoutShifts += shift.value; })
              .observe({ type: 'layout-shift', buffered: true });"""})
        try:
            self.page.open(query)
        finally:
            self.driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument', {'identifier': script['identifier']})
        return self.page.script(MEASURE)

    def assert_fits(self, name, ratio, touch, layout, at_least, tall=1, shifts=0):
        width, height = layout['viewport']
        screen = layout['screen']
        inside = lambda box: box['left'] >= 0 and box['top'] >= 0 and box['right'] <= width + 0.5 and box['bottom'] <= height + 0.5
        self.assertTrue(inside(screen), f'{name}: the screen {screen} leaves the {width} x {height} viewport')
        # In a narrow window the keys follow below the screen, reached by scrolling down.
        narrow = width <= 400
        reached = (lambda box: box['left'] >= 0 and box['top'] >= 0 and box['right'] <= width + 0.5) if narrow else inside
        self.assertGreaterEqual(screen['width'], at_least, name)
        self.assertAlmostEqual(screen['height'], screen['width'] * 400 * tall / 640, delta=1, msg=name)
        self.assertEqual(layout['scroll'], [0, 0], name)
        self.assertLessEqual(layout['scrollWidth'], width, f'{name}: the page scrolls sideways')
        for key in layout['keys']:
            self.assertTrue(reached(key), f'{name}: key {key["name"]!r} at {key} is out of reach')
            overlaps = key['left'] < screen['right'] and screen['left'] < key['right'] and \
                key['top'] < screen['bottom'] and screen['top'] < key['bottom']
            self.assertFalse(overlaps, f'{name}: key {key["name"]!r} covers the screen')
        for button in layout['buttons']:
            self.assertGreaterEqual(min(button['width'], button['height']), 44, f'{name}: {button["name"]!r} {button}')
        # Sharp: a whole number of device pixels a pixel; else each pixel a
        # block at least its final size, reduced smoothly.
        device_width = screen['width'] * ratio
        if layout['sharp']:
            self.assertEqual(layout['backing'], [640, 400], name)
            self.assertAlmostEqual(device_width / 640, round(device_width / 640), delta=0.01, msg=name)
        else:
            block_width, block_height = layout['backing'][0] / 640, layout['backing'][1] / 400
            self.assertEqual((block_width, block_height), (int(block_width), int(block_height)), name)
            self.assertGreaterEqual(block_width * 640, device_width - 1, name)
            self.assertGreaterEqual(block_height * 400, screen['height'] * ratio - 1, name)
        self.assertEqual(layout['shifts'], shifts, f'{name}: layout shift')

    def test_the_screen_and_its_keys_fill_every_viewport(self):
        for name, width, height, ratio, touch, at_least in VIEWPORTS:
            with self.subTest(name), emulated(self.driver, width, height, ratio, touch):
                layout = self.open_as(width, height, ratio, touch)
                self.assertEqual(layout['viewport'][1], height, name)
                self.assert_fits(name, ratio, touch, layout, at_least)
                # The digits as a keypad, but where the key bar is one line
                # of two rows under the screen: four rows would take the
                # screen's height.
                self.assertEqual(layout['digits'], TWO_ROWS if name in DIGITS_IN_TWO_ROWS else KEYPAD, name)
                print(f'{name} ({width} x {height}, {ratio}): screen {layout["screen"]["width"]:.0f} x '
                      f'{layout["screen"]["height"]:.0f} CSS px, keys {"beside" if layout["keysBeside"] else "below"}'
                      f'{", sharp" if layout["sharp"] else ""}', file=sys.stderr)

    def test_the_saves_are_in_sight_on_a_desktop(self):
        for name, width, height, ratio, touch, at_least in VIEWPORTS:
            if name not in ('Chromebook', '1920 x 1080'):
                continue
            with self.subTest(name), emulated(self.driver, width, height, ratio, touch):
                layout = self.open_as(width, height, ratio, touch)
                self.assert_fits(name, ratio, touch, layout, at_least)
                for action in ('save', 'data'):
                    box = self.page.script('''const r = document.querySelector(`#tools [data-action=${arguments[0]}]`)
                        .getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };''', action)
                    self.assertTrue(box['left'] >= 0 and box['top'] >= 0 and box['right'] <= width and box['bottom'] <= height,
                                    f'{name}: {action} at {box}, out of the {width} x {height} window')

    def test_full_screen_is_never_smaller(self):
        for how in ('the Fullscreen API', 'no Fullscreen API'):
            for name, width, height, ratio, touch, at_least in VIEWPORTS:
                with self.subTest(f'{name}, {how}'), emulated(self.driver, width, height, ratio, touch):
                    self.page.open('?pace=0')
                    self.assert_larger_in_full_screen(f'{name}, {how}', how.startswith('no'))
                    self.leave_full_screen()

    def test_the_old_monitor_keeps_the_keys_in_reach(self):
        for name, width, height, ratio, touch, at_least in (VIEWPORTS[1], VIEWPORTS[3]):
            with self.subTest(name), emulated(self.driver, width, height, ratio, touch):
                self.open_as(width, height, ratio, touch)
                self.page.script("document.getElementById('aspect').click()")  # a click would scroll to it
                layout = self.page.script(MEASURE)
                self.assert_fits(name + ' at 4:3', ratio, touch, layout, at_least * 0.8, tall=1.2,
                                 shifts=layout['shifts'])  # the page moves as asked

    def test_after_the_farewell_every_control_is_in_reach(self):
        # Not in a window 400 CSS px wide or less, where the keys follow
        # below the screen, reached by scrolling.
        for name, width, height, ratio, touch, at_least in VIEWPORTS:
            if width <= 400:
                continue
            with self.subTest(name), emulated(self.driver, width, height, ratio, touch):
                self.open_as(width, height, ratio, touch)
                self.page.send(b'x\x1b')
                self.page.settle()
                self.assertEqual(self.page.state(), 'ended')
                layout = self.page.script(MEASURE)
                restart = self.page.script('''const r = document.querySelector('#ended [data-action=restart]')
                    .getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };''')
                for box in [restart, layout['screen']] + layout['keys']:
                    self.assertTrue(box['left'] >= 0 and box['top'] >= 0 and box['right'] <= width + 0.5 and
                                    box['bottom'] <= height + 0.5, f'{name}: {box} out of the {width} x {height} window')

    def test_a_session_by_taps_alone(self):
        # A tap on the screen starts (any key: Return); Settings, speed 80
        # from the key bar's digits and Return, the Plot; then the centre
        # line's sub-menu (the fourth item) and the middle line; back to the
        # Settings menu, the Result screen and the farewell.
        taps = ['screen', ' ', '\r', '8', '0', '\r', '\x1b', '\r', ' ', ' ', ' ', ' ', '\r', ' ', '\r', '\x1b', '\x1b',
                '\x1b']
        with emulated(self.driver, 390, 844, 3, True):
            self.page.open('?pace=0')
            for target in taps:
                if target == 'screen':
                    box = self.page.script(MEASURE)['screen']
                else:
                    box = next(key for key in self.page.script(MEASURE)['keys']
                               if key['name'] == self.page.script(
                                   'return document.querySelector(`#keybar [data-keys="${arguments[0]}"]`).textContent',
                                   ord(target)))
                tap(self.driver, (box['left'] + box['right']) / 2, (box['top'] + box['bottom']) / 2)
                self.page.settle()
            keys = b'\r' + ''.join(taps[1:]).encode()
            self.assert_same_screen('taps', keys, [], 0, 'taps')

    def test_a_tap_is_a_key_only_where_any_key_will_do(self):
        with emulated(self.driver, 844, 390, 3, True):
            self.page.open('?pace=0')
            self.page.send(b'x ')  # the Result screen, then the Settings menu
            self.page.settle()
            for place, keys in (('Settings menu', b''), ('speed prompt', b'\r')):
                self.page.send(keys)
                self.page.settle()
                frames = self.page.frames()
                box = self.page.script(MEASURE)['screen']
                tap(self.driver, box['left'] + 20, box['top'] + 20)
                time.sleep(0.2)
                self.assertEqual((self.page.frames(), self.page.script('return perudan.pendingInput()')), (frames, 0), place)
            self.page.send(b'80\r')
            self.page.settle()
            self.assert_same_screen('after the taps', b'x \r80\r', [], None, 'sent bytes')


if __name__ == '__main__':
    NATIVE, PAGE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
