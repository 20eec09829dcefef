#!/usr/bin/env python3
"""The page with the real screen reader: Orca under Xvfb, in its own
AT-SPI bus, with the page in headed Firefox ESR and Chromium
(--force-renderer-accessibility), keys as real X key events (xdotool), so
that Orca handles them as a person's, with Orca's default settings. What
Orca says is read from its debug log (its speech goes through
speech-dispatcher to libao's null driver). In both languages, a whole
session by keys alone: the Result screen's results are spoken, the key
bar and the screen say their names on focus, 30 typed at the speed
prompt reaches the program, the new flight's results and the farewell
are spoken.

Usage: orca_test.py PAGE_DIR (run under dbus-run-session, with
/usr/bin/python3). Exit status 77 when Orca or a browser is missing.
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

from browser import Page, PageServer, XServer, start_chromium
from marionette import Firefox

PAGE_DIR = None
# Orca itself, except that it neither refuses to start beside another
# user's Orca (any process named orca, also another run of this test or
# a helper's reader) nor takes that name itself, so that no --replace
# elsewhere ends it: each runs in a session bus of its own.
ORCA = """
import sys
sys.argv = ['orca', *sys.argv[1:]]
namespace = {'__name__': 'orca_of_the_test', '__file__': '/usr/bin/orca'}
with open('/usr/bin/orca', encoding='utf-8') as f:
    exec(compile(f.read(), '/usr/bin/orca', 'exec'), namespace)
namespace['otherOrcas'] = lambda: []
namespace['setProcessName'] = lambda name: None
sys.exit(namespace['main']())
"""
NEEDED = ['orca', 'speech-dispatcher', 'xdotool', 'openbox', 'busctl', 'Xvfb', '/usr/libexec/at-spi-bus-launcher']


class Desktop:
    """Xvfb, a window manager, the accessibility bus and Orca, in a home of their own."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix='perudan-orca-')
        os.makedirs(os.path.join(self.home, 'run'), mode=0o700)
        os.makedirs(os.path.join(self.home, '.config', 'speech-dispatcher'))
        with open(os.path.join(self.home, '.config', 'speech-dispatcher', 'speechd.conf'), 'w') as f:
            f.write('AudioOutputMethod "libao"\n')
        with open(os.path.join(self.home, '.libao'), 'w') as f:
            f.write('default_driver=null\n')  # no sound server: Orca would wait for one
        self.xserver = XServer('1280x1024')
        self.env = {**os.environ, 'HOME': self.home, 'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
                    'XDG_RUNTIME_DIR': os.path.join(self.home, 'run'), 'DISPLAY': self.xserver.display,
                    'GNOME_ACCESSIBILITY': '1', 'GTK_MODULES': 'gail:atk-bridge', 'NO_AT_BRIDGE': '0'}
        # The debug log on a terminal of our own: Orca writes a file in
        # blocks, which would hold back what it said, and a terminal by
        # lines.
        # Its other end stays open here: with none, reading gives an error.
        self.log_terminal, self.log_writer = pty.openpty()
        tty.setraw(self.log_writer)
        self.log = os.ttyname(self.log_writer)
        self.utterances = []
        threading.Thread(target=self._read_log, daemon=True).start()
        quiet = {'stdout': subprocess.DEVNULL, 'stderr': subprocess.DEVNULL, 'env': self.env}
        self.processes = [subprocess.Popen(['openbox'], **quiet),
                          subprocess.Popen(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], **quiet)]
        time.sleep(1)
        for status in ('IsEnabled', 'ScreenReaderEnabled'):
            subprocess.run(['busctl', '--user', 'set-property', 'org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Status',
                            status, 'b', 'true'], check=True, env=self.env)
        self.processes.append(subprocess.Popen([sys.executable, '-c', ORCA, '--debug-file=' + self.log], **quiet))
        self.wait_for_speech(lambda said: 'Screen reader on.' in said, 'Orca did not start')
        self.heard = 0

    def _read_log(self):
        rest = b''
        while True:
            try:
                lines = (rest + os.read(self.log_terminal, 1 << 16)).split(b'\n')
            except OSError:  # Orca has closed it
                return
            rest = lines.pop()
            for line in lines:
                found = re.search(r"SPEECH OUTPUT: '(.*?)'\s*\{", line.decode('utf-8', errors='replace'))
                if found:
                    self.utterances.append(found.group(1))

    def said(self):
        """Every utterance so far, in order."""
        return list(self.utterances)

    def wait_for_speech(self, heard, why, timeout=20):
        """Waits until heard(the utterances since the last mark) holds; returns them."""
        deadline = time.monotonic() + timeout
        while True:
            said = self.said()[getattr(self, 'heard', 0):]
            if heard(said):
                return said
            if time.monotonic() > deadline:
                raise AssertionError(f'{why}; Orca said: {said}')
            time.sleep(0.2)

    def mark(self):
        """What Orca says from now on is what wait_for_speech looks at."""
        self.heard = len(self.said())

    def key(self, *keys):
        """Real key presses, as a person makes them, on the focused window."""
        subprocess.run(['xdotool', 'key', '--delay', '120', *keys], check=True, env=self.env)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.xserver.close()
        os.close(self.log_writer)
        os.close(self.log_terminal)
        shutil.rmtree(self.home, ignore_errors=True)


def spoken(said):
    return ' '.join(said)


class OrcaTest(unittest.TestCase):
    engine = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        os.environ.update({k: cls.desktop.env[k] for k in ('DISPLAY', 'HOME', 'XDG_RUNTIME_DIR', 'XDG_CONFIG_HOME',
                                                            'GNOME_ACCESSIBILITY', 'GTK_MODULES')})
        cls.server = PageServer(PAGE_DIR)
        try:
            cls.driver = Firefox(headless=False) if cls.engine == 'firefox' else \
                start_chromium('--force-renderer-accessibility', headless=False)
        except Exception:
            cls.server.close()
            cls.desktop.close()
            raise
        cls.page = Page(cls.driver, cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        cls.desktop.close()

    def session(self, language):
        """The page opened in `language`, the screen focused and Orca in focus mode on it."""
        desktop = self.desktop
        desktop.mark()
        self.page.open('?pace=0&lang=' + language)
        desktop.wait_for_speech(lambda said: ('ペルダンの画面' if language == 'ja' else "perudan's screen") in spoken(said),
                                'the screen was not spoken when the page took the focus')
        time.sleep(1)
        return desktop

    def type_and_hear(self, keys, heard, why):
        self.desktop.mark()
        self.desktop.key(*keys)
        return self.desktop.wait_for_speech(lambda said: heard(spoken(said)), why)

    def check_a_session(self, language, words):
        desktop = self.session(language)
        self.page.settle()
        # A key starts the flight; its end gives the Result screen's results.
        said = spoken(self.type_and_hear(['x'], lambda said: words['highest'] in said and words['zero'] in said,
                                         'the Result screen was not spoken'))
        for value in ('4.418496', '95.663239', '8.836992', '220.924896'):
            self.assertIn(value, said, 'the results, in the screen\'s own digits')
        self.assertLess(said.index(words['highest']), said.index(words['keys']), 'the results before the key guide')

        # The key bar speaks its button; back on the screen, its name.
        self.type_and_hear(['Tab'], lambda said: 'push button' in said, 'the key bar was silent')
        self.page.wait_until(lambda: self.page.script("return document.activeElement.closest('#keybar') !== null"), 5)
        said = spoken(self.type_and_hear(['shift+Tab'], lambda said: words['screen'] in said,
                                         'the screen did not say its name'))
        self.assertIn(words['expects'], said, 'nor what it expects')

        # Settings, the speed prompt: 30 typed and Return reach the program.
        self.type_and_hear(['space'], lambda said: words['menu'] in said, 'the Settings menu was not spoken')
        self.type_and_hear(['Return'], lambda said: words['now'] in said, 'the speed prompt was not spoken')
        desktop.key('3', '0', 'Return')
        self.page.settle()
        self.assertNotIn(words['heading'], spoken(desktop.said()[desktop.heard:]), 'a digit went to browse mode')
        said = spoken(self.type_and_hear(['Escape'], lambda said: '30.000000' in said,
                                         'the Result screen again was not spoken'))
        self.assertIn(words['result'], said)
        self.assertIn('30.000000', self.page.script('return perudan.text().rows[22]'))

        # The new flight's results, then the farewell and the end.
        said = spoken(self.type_and_hear(['Return'], lambda said: '34.438766' in said, 'the new flight was not spoken'))
        for value in ('2.651098', '5.302196', '79.532967'):
            self.assertIn(value, said)
        self.type_and_hear(['Escape'], lambda said: words['ended'] in said, 'the farewell was not spoken')
        self.assertEqual((self.page.state(), self.page.status()), ('ended', 0))

    def test_a_session_in_japanese(self):
        self.check_a_session('ja', {'highest': '最高点', 'zero': '高さ０', 'keys': 'キー: Space', 'screen': 'ペルダンの画面',
                                    'expects': '結果画面、Return', 'menu': '設定メニュー', 'now': '初速度変更。現在 50.000000',
                                    'result': '結果画面。最高点', 'heading': 'heading',
                                    'ended': 'ご利用ありがとうございました。御感想等のメールをお待ちしてます。 プログラムは終了しました。'})

    def test_a_session_in_english(self):
        self.check_a_session('en', {'highest': 'Highest point', 'zero': 'Back to height 0', 'keys': 'Keys: Space',
                                    'screen': "perudan's screen", 'expects': 'Result screen, waiting',
                                    'menu': 'Settings menu', 'now': 'Now 50.000000', 'result': 'Result screen. Highest point',
                                    'heading': 'heading', 'ended': 'The program has ended.'})


class OrcaFirefoxTest(OrcaTest):
    engine = 'firefox'


class OrcaChromiumTest(OrcaTest):
    engine = 'chromium'


if __name__ == '__main__':
    PAGE_DIR = sys.argv[1]
    missing = [tool for tool in NEEDED if not shutil.which(tool) and not os.path.exists(tool)]
    missing += [browser for browser in ('/usr/bin/firefox-esr', '/usr/bin/chromium') if not os.path.exists(browser)]
    if missing:
        print('not run, missing: ' + ' '.join(missing), file=sys.stderr)
        sys.exit(77)
    del OrcaTest  # only its two engines run
    result = unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
