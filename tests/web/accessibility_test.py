#!/usr/bin/env python3
"""The web page for keyboard and screen-reader users, in headless Chromium:
every control worked by Tab, Enter and Space, the program's screen as
text in the accessibility tree, axe-core and html-validate on the page.

Usage: accessibility_test.py PERUDAN PAGE_DIR [CLASS...]
PERUDAN is the native binary (its headless text dump is the reference),
PAGE_DIR the built page (build-web/page); CLASS one of the test classes
below (default: all). Exit status 77 when tests were skipped for want of
npm and none failed. Run with /usr/bin/python3.
"""
import base64
import os
import subprocess
import sys
import tempfile
import time
import unittest

from browser import Page, PageServer, start_chromium  # noqa: E402
import checkers  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

NATIVE = PAGE_DIR = None

# The default flight's last instant, as the Result screen's readout shows it.
READOUT = ['234.999985', '-25.931906', '25.000010', '-48.818695', '54.847656']


def native_rows(keys, arguments=(), options=()):
    """The native program's text plane after these keys: 25 rows."""
    result = subprocess.run([NATIVE, '--ui=headless', *options, '--', *arguments], input=keys, capture_output=True,
                            timeout=60)
    return result.stdout.decode('utf-8').split('\n')[:25]


class PageSession(unittest.TestCase):
    """The page in Chromium, downloads into a temporary folder."""

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(PAGE_DIR)
        cls.driver = start_chromium()
        cls.page = Page(cls.driver, cls.server)
        cls.downloads = tempfile.mkdtemp()
        cls.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        for name in os.listdir(cls.downloads):
            os.remove(os.path.join(cls.downloads, name))
        os.rmdir(cls.downloads)

    def open(self, keys=b''):
        self.page.open('?pace=0')
        self.page.send(keys)
        self.page.settle()

    def press(self, *keys):
        """Keys pressed on whatever has the focus, each taken before the next."""
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()
            self.page.settle()

    def move(self, *keys):
        """Keys that only move the focus, pressed at once."""
        if keys:
            ActionChains(self.driver).send_keys(*keys).perform()

    def focused(self):
        """What has the focus: 'program', 'keybar:BYTES' or 'keybar:ACTION', 'tools:ACTION', 'ended:ACTION', or a tag."""
        return self.page.script('''
            const e = document.activeElement;
            if (e.id === 'frame') return 'program';
            const area = e.closest('#keybar, #tools, #ended');
            const what = e.dataset.keys || e.dataset.action || e.id;
            return area ? area.id + ':' + what : e.tagName.toLowerCase();''')

    def rows(self):
        return self.page.script('return perudan.text().rows')

    def tab_to(self, area, limit=8):
        """Presses Tab until the focus is in `area`; how many presses it took."""
        for presses in range(1, limit + 1):
            self.move(Keys.TAB)
            if self.focused().startswith(area + ':'):
                return presses
        self.fail(f'{limit} presses of Tab never reached {area}; the focus is at {self.focused()}')

    def tab_to_tool(self, action):
        """Tab to the tools, then on to the one with this data-action (or id)."""
        self.tab_to('tools')
        for _ in range(8):
            if self.focused() == 'tools:' + action:
                return
            self.move(Keys.TAB)
        self.fail(f'no tool {action} after the first by Tab')

    def key_bar_to(self, target):
        """Moves the focus inside the key bar with the arrow keys to the key with this data-keys or data-action."""
        order = self.page.script('''
            return [...document.querySelectorAll('#keybar button')].filter(b => !b.hidden)
                .map(b => b.dataset.keys || b.dataset.action);''')
        at = order.index(self.focused().split(':', 1)[1])
        steps = order.index(target) - at
        self.move(*([Keys.ARROW_RIGHT] * steps if steps > 0 else [Keys.ARROW_LEFT] * -steps))
        self.assertEqual(self.focused(), 'keybar:' + target)

    def ax_nodes(self):
        return self.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']


class CheckersTest(PageSession):
    """axe-core on every kind of screen, html-validate on the markup."""

    def setUp(self):
        checkers.modules(PAGE_DIR)  # skips, saying why, where npm cannot be reached

    def assert_no_axe_violation(self, where):
        self.assertEqual(checkers.axe_violations(self.driver, PAGE_DIR), [], where)

    def test_html_validate_finds_nothing_in_the_page(self):
        self.assertEqual(checkers.html_validate(PAGE_DIR, os.path.join(PAGE_DIR, 'index.html')), '')

    def test_axe_finds_no_violation_on_any_screen(self):
        for name, keys in (('title', b''), ('Result screen', b'x'), ('Settings menu', b'x '),
                           ('value prompt', b'x \r'), ('farewell', b'x\x1b')):
            with self.subTest(name):
                self.open(keys)
                self.assert_no_axe_violation(name)
        # The text copy shown, with its highlighted line.
        self.open(b'x ')
        self.page.script('document.querySelector("[data-action=text]").click()')
        self.assert_no_axe_violation('the text shown')


class KeyboardAndScreenTextTest(PageSession):
    """Every control by Tab, Enter and Space; the screen in the accessibility tree."""

    def test_the_accessibility_tree_holds_the_screen(self):
        self.open()
        # A text box to readers, which pass it every key.
        program = [n for n in self.ax_nodes() if n['role']['value'] == 'textbox' and 'perudan' in n['name']['value']]
        self.assertEqual(len(program), 1, 'one element is the program')
        self.assertIn('perudan', program[0]['name']['value'])
        self.assertIn('Keys go to the program', program[0]['description']['value'])
        self.assertTrue(any('何かキーを押して下さい' in n.get('name', {}).get('value', '') for n in self.ax_nodes()),
                        'the title screen is read')

        self.page.send(b'x')
        self.page.settle()
        names = ' '.join(n.get('name', {}).get('value', '') for n in self.ax_nodes())
        for value in READOUT:
            self.assertIn(value, names, 'the Result screen is read')

        # The Settings menu: the highlighted item is current, and only it;
        # Space moves the highlight and the mark with it.
        self.page.send(b' ')
        self.page.settle()
        self.assertEqual(self.current_items(), ['初速度変更'])
        self.page.send(b' ')
        self.page.settle()
        self.assertEqual(self.current_items(), ['投射角変更'])
        self.assertEqual(self.page.script('return document.getElementById("screen-news").textContent'),
                         '投射角変更、4 項目の 2 番目。', 'the moved highlight is said')

        # A value prompt: its line is the input.
        self.page.send(b'\r')
        self.page.settle()
        inputs = self.page.script('''
            return [...document.querySelectorAll('#screen-lines .input')].map(line => line.textContent);''')
        self.assertEqual(inputs, ['入力 input: ' + native_rows(b'x  \r')[23]])
        # The prompt is said; a character typed there is not (readers echo it).
        news = lambda: self.page.script('return document.getElementById("screen-news").textContent')
        said = news()
        self.assertEqual(said, '投射角変更。現在 60.000000゜。数値を入力して Return。')
        self.page.send(b'8')
        self.page.settle()
        self.assertEqual(news(), said)

    def current_items(self):
        """The text of every row the accessibility tree has whose element is aria-current."""
        items = []
        nodes = self.ax_nodes()
        by_id = {n['nodeId']: n for n in nodes}
        for node in nodes:
            if node.get('ignored') or 'backendDOMNodeId' not in node:
                continue
            described = self.driver.execute_cdp_cmd('DOM.describeNode', {'backendNodeId': node['backendDOMNodeId']})
            attributes = described['node'].get('attributes', [])
            if 'aria-current' in attributes[::2] and attributes[attributes.index('aria-current') + 1] == 'true':
                marks = [by_id[c] for c in node.get('childIds', []) if by_id[c]['role']['value'] == 'mark']
                items += [by_id[m['childIds'][0]]['name']['value'] for m in marks]
        return items

    def test_the_screen_text_speaks_the_language_of_the_run(self):
        self.page.open('?pace=0&lang=en')
        self.press('x', Keys.ESCAPE)
        self.assertEqual(self.rows(), native_rows(b'x\x1b', options=['--language=en']))
        self.assertEqual(self.page.script("""
            return [document.getElementById('screen-lines').lang, document.getElementById('screen-news').lang,
                    document.getElementById('screen-news').textContent];"""),
            ['en', 'en', 'Thank you for using Perudan. We look forward to your comments. The program has ended.'])

    def test_keys_go_to_the_program_only_while_it_has_the_focus(self):
        self.open()
        self.assertEqual(self.focused(), 'program', 'the program has the focus at the start')
        self.press('x')
        self.assertEqual(self.rows(), native_rows(b'x'))
        self.tab_to('tools')
        self.press('+', 'a', Keys.ESCAPE)  # none of them the program's
        self.assertEqual(self.rows(), native_rows(b'x'))

    def test_tab_from_the_program_reaches_the_tools_within_three_presses(self):
        self.open(b'x')
        self.assertLessEqual(self.tab_to('tools'), 3)
        # The key bar is one tab stop on the way: Shift-Tab back from the
        # tools lands on it once, and once more leaves it for the program.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertTrue(self.focused().startswith('keybar:'), self.focused())
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.focused(), 'program')

    def test_the_key_bar_keys_work_from_the_keyboard(self):
        # Every key of the key bar, by Enter and by Space in turn: speed 9,
        # Backspace, 80; angle 4.5e1; the instant 7.632 s, which ends at
        # the Result screen; a longer and then a shorter interval, plotted.
        keys = b' \r9\x0880\r \r4.5e1\r \r7.632\r+-\r'
        self.open(b'x')
        self.tab_to('keybar')
        for i, byte in enumerate(keys):
            self.key_bar_to(str(byte))
            self.press(Keys.ENTER if i % 2 == 0 else Keys.SPACE)
            self.assertEqual(self.focused(), 'keybar:' + str(byte), 'the focus stays on the key')
        self.assertEqual(self.rows(), native_rows(b'x' + keys))
        self.assertEqual(self.page.state(), 'waiting')

        # ESC at the Result screen: the farewell, status 0.
        self.key_bar_to('27')
        self.press(Keys.ENTER)
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 0))

        self.open()
        self.tab_to('keybar')
        self.key_bar_to('3')
        self.press(Keys.SPACE)
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 130), 'Ctrl-C is a break')

    def test_fast_forward_from_the_keyboard(self):
        # A Slow flight, paced: 52 s at one ball a frame.
        slow = b'x' + b'-' * 22
        self.page.open()
        self.page.send(slow)
        self.page.settle()
        self.tab_to('keybar')
        self.key_bar_to('13')
        self.move(Keys.ENTER)
        self.page.wait_until(lambda: self.page.state() == 'running')
        self.key_bar_to('fast-forward')
        self.move(Keys.SPACE)
        self.page.settle(timeout=20)
        self.assertEqual(self.rows(), native_rows(slow + b'\r'))
        self.assertEqual(self.focused(), 'keybar:fast-forward')

    def downloads_of(self, press):
        """The files a press of a tool downloads (named by the clock: two in one second would share a name)."""
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        press()
        deadline = time.monotonic() + 10
        while True:
            # Chromium writes NAME.crdownload and renames it when complete.
            names = [n for n in os.listdir(self.downloads) if not n.endswith('.crdownload')]
            if names or time.monotonic() > deadline:
                return [os.path.join(self.downloads, n) for n in names]
            time.sleep(0.05)

    def test_each_tool_works_by_enter_and_space_and_gives_the_focus_back(self):
        self.open(b'x')
        shown = {'png': base64.b64decode(self.page.script(
                     'return document.getElementById("screen").toDataURL("image/png").split(",")[1]')),
                 'csv': self.page.script('return perudan.trace()').encode()}
        for key in (Keys.ENTER, Keys.SPACE):
            with self.subTest(key=repr(key)):
                for action, extension in (('save', 'png'), ('data', 'csv')):
                    self.tab_to_tool(action)
                    files = self.downloads_of(lambda: self.press(key))
                    self.assertEqual([os.path.splitext(f)[1] for f in files], ['.' + extension], action)
                    with open(files[0], 'rb') as f:
                        self.assertEqual(f.read(), shown[extension], action + ': the screen, the trace')
                    self.assertEqual(self.focused(), 'program', 'the focus back on the program')

                # The text copy shown and hidden again.
                self.tab_to_tool('text')
                self.press(key)
                self.assertEqual(self.focused(), 'program')
                self.assertEqual(self.page.script('''
                    const copy = document.getElementById('text-copy');
                    return [copy.classList.contains('shown'), copy.getBoundingClientRect().height > 100,
                            document.querySelector('[data-action=text]').getAttribute('aria-pressed')];'''),
                    [True, True, 'true'])
                self.page.script('document.querySelector("[data-action=text]").click()')

                # Full screen, and out again by the key bar's exit control.
                self.tab_to_tool('fullscreen')
                self.press(key)
                self.assertEqual(self.focused(), 'program')
                self.page.wait_until(lambda: self.page.script('return !document.getElementById("exit-fullscreen").hidden'), 5)
                self.tab_to('keybar')
                self.move(Keys.TAB)
                self.assertNotIn('tools:', self.focused(), 'the tools hidden behind the full screen take no focus')
                self.tab_to('keybar')
                self.press(Keys.END)
                self.assertEqual(self.focused(), 'keybar:fullscreen')
                self.press(key)
                self.page.wait_until(lambda: self.page.script('return document.getElementById("exit-fullscreen").hidden'), 5)
                self.assertEqual(self.focused(), 'program')
                self.assertEqual(self.rows(), native_rows(b'x'), 'no key reached the program')

        # The 4:3 box: Space ticks it, as on any page.
        self.tab_to_tool('aspect')
        self.press(Keys.SPACE)
        self.assertTrue(self.page.script('return document.getElementById("aspect").checked'))
        self.assertEqual(self.focused(), 'program')
        self.page.script('document.getElementById("aspect").click()')

        # Start again: the title screen, the focus on the program.
        self.tab_to_tool('restart')
        self.press(Keys.ENTER)
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assertEqual(self.rows(), native_rows(b''))
        self.assertEqual(self.focused(), 'program')

    def test_start_again_after_the_farewell_from_the_keyboard(self):
        self.open()
        self.press('x', Keys.ESCAPE)
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 0))
        self.assertEqual(self.page.script('return document.getElementById("screen-news").textContent'),
                         'ご利用ありがとうございました。御感想等のメールをお待ちしてます。 プログラムは終了しました。',
                         'the end is said after the farewell')
        self.assertEqual(self.tab_to('ended'), 1, 'Start again comes right after the program')
        self.press(Keys.ENTER)
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assertEqual(self.focused(), 'program')
        self.press('x')
        self.assertEqual(self.rows(), native_rows(b'x'))


if __name__ == '__main__':
    NATIVE, PAGE_DIR = sys.argv[1], sys.argv[2]
    classes = sys.argv[3:] or ['CheckersTest', 'KeyboardAndScreenTextTest']
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(
        unittest.defaultTestLoader.loadTestsFromTestCase(globals()[name]) for name in classes))
    # Only the checkers skip, and only where npm cannot be reached: CTest
    # then shows the test as skipped, not passed.
    sys.exit(1 if not result.wasSuccessful() else 77 if result.skipped else 0)
