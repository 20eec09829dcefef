#!/usr/bin/env python3
"""The page without a server and without the network: the single file
opened from disk (Chromium, WebKitGTK and Firefox ESR), the installable
and offline page served on 127.0.0.1, its security policy (Chromium), and
serve-web.sh's compressed copies.

Usage: offline_test.py PERUDAN PAGE_DIR [unittest arguments]
PERUDAN is the native binary, PAGE_DIR the built page (build-web/page;
the single file is build-web/perudan.html beside it). Run with
/usr/bin/python3.
"""
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from browser import Page, PageServer, start_chromium  # noqa: E402
from web_test import differences, native, native_trace  # noqa: E402
from png_summary import read_png  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
PAGE_DIR = SINGLE = None

# Installed in Chromium before any script of a page: every policy
# violation of the session.
RECORD_VIOLATIONS = '''
    window.violations = [];
    document.addEventListener('securitypolicyviolation',
                              event => violations.push(event.effectiveDirective + ' ' + event.blockedURI));'''
INJECT_INLINE_SCRIPT = '''
    window.refused = [];
    document.addEventListener('securitypolicyviolation', event => refused.push(event.effectiveDirective));
    const script = document.createElement('script');
    script.textContent = 'window.injected = true';
    document.head.appendChild(script);'''


def tearDownModule():
    for browser in web_test.BROWSERS.values():
        browser.quit()


def chromium():
    """The one Chromium, recording the policy's violations."""
    if 'chromium' not in web_test.BROWSERS:
        web_test.browser('chromium').execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                                     {'source': RECORD_VIOLATIONS})
    return web_test.browser('chromium')


def failure_text(page, timeout=20):
    """The failure note once it shows (any engine)."""
    shown = 'const note = document.getElementById("failure"); return note.hidden ? null : note.textContent'
    page.wait_until(lambda: page.script(shown) is not None, timeout)
    return page.script(shown)


def file_url(path):
    return 'file://' + urllib.request.pathname2url(os.path.abspath(path))


def replace_in(path, old, new):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    assert old in text, f'{old!r} is not in {path}'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text.replace(old, new))


def rebuild(page_dir, change):
    """Assembles page_dir again from a copy of the page's sources that
    change(source_dir) has edited, as a new build would."""
    with tempfile.TemporaryDirectory() as folder:
        sources = os.path.join(folder, 'page')
        shutil.copytree(os.path.join(REPO, 'src', 'frontends', 'web', 'page'), sources)
        change(sources)
        subprocess.run([sys.executable, os.path.join(REPO, 'tools', 'assemble_page.py'), sources,
                        os.path.join(REPO, 'data'), page_dir, os.path.join(folder, 'perudan.html'),
                        shutil.which('brotli'), os.path.join(REPO, 'src', 'simulation', 'languages.h')], check=True)


def assert_inline_script_refused(test, page):
    page.script(INJECT_INLINE_SCRIPT)
    page.wait_until(lambda: page.script('return refused.length') > 0, 5)
    test.assertIsNone(page.script('return window.injected === undefined ? null : window.injected'))
    test.assertEqual(page.script('return refused'), ['script-src-elem'])


class SingleFileInEveryEngine:
    """perudan.html opened from disk, in each engine."""

    def setUp(self):
        self.page = Page(self.browser(), file_url(os.path.dirname(SINGLE)) + '/')

    def browser(self):
        return web_test.browser(self.engine)

    def test_opened_from_disk_it_is_the_page(self):
        self.page.open('?pace=0', page='perudan.html')
        self.assertEqual(differences(self.page.pixels(), native(b'', [])[1]), '', 'the title screen')
        # Its inline style sheet applies.
        self.assertEqual(self.page.script('return getComputedStyle(document.body).backgroundColor'),
                         'rgb(32, 32, 32)')
        keys = b'x\r'
        self.page.send(keys)
        self.page.settle()
        self.assertEqual(differences(self.page.pixels(), native(keys, [])[1]), '', 'canvas against --screenshot')
        self.assertEqual(self.page.script('return perudan.trace()'), native_trace(keys).decode())
        assert_inline_script_refused(self, self.page)

    def test_a_damaged_copy_says_so(self):
        with open(SINGLE, encoding='utf-8') as f:
            html = f.read()
        block = re.search(r'(<script type="application/octet-stream" id="perudan-program">)([^<]*)', html)
        program = block.group(2)
        middle = len(program) // 2
        flipped = 'A' if program[middle] != 'A' else 'B'
        copies = {
            'cut short': program[:middle],
            'one character altered': program[:middle] + flipped + program[middle + 1:],
            'not base64': program[:middle] + '*' + program[middle + 1:],
            'empty': '',
        }
        with tempfile.TemporaryDirectory() as folder:
            for name, damaged in copies.items():
                with self.subTest(name):
                    path = os.path.join(folder, name.replace(' ', '-') + '.html')
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(html[:block.start(2)] + damaged + html[block.end(2):])
                    self.page.driver.get(file_url(path))
                    self.assertIn('damaged', failure_text(self.page))
                    self.assertEqual(self.page.frames(), 0)


class Browser(unittest.TestCase):
    """Chromium, whose developer protocol sees the whole session."""

    @classmethod
    def setUpClass(cls):
        cls.driver = chromium()

    def setUp(self):
        self.driver.get_log('browser')  # what earlier tests left

    def assert_no_violation(self, page):
        self.assertEqual(page.script('return violations'), [])
        logged = [entry['message'] for entry in self.driver.get_log('browser')
                  if 'Content Security Policy' in entry['message']]
        self.assertEqual(logged, [])

    def flight(self, page, keys=b'x'):
        page.send(keys)
        page.settle()
        self.assertEqual(differences(page.pixels(), native(keys, [])[1]), '', 'canvas against --screenshot')


class SingleFileInChromium(SingleFileInEveryEngine, Browser):
    engine = 'chromium'

    def setUp(self):
        Browser.setUp(self)
        SingleFileInEveryEngine.setUp(self)

    def browser(self):
        return chromium()

    def test_the_download_and_the_whole_session(self):
        """The data as the browser saves it; no policy violation all along."""
        page = self.page
        page.open('?pace=0', page='perudan.html')
        keys = b'x\r'
        page.send(keys)
        page.settle()
        with tempfile.TemporaryDirectory() as folder:
            self.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=data]').click()
            page.wait_until(lambda: any(name.endswith('.csv') for name in os.listdir(folder)), 10)
            (saved,) = [os.path.join(folder, name) for name in os.listdir(folder)]
            with open(saved, 'rb') as shown:
                self.assertEqual(shown.read(), native_trace(keys))
        self.assert_no_violation(page)

    def test_the_folder_opened_from_disk_points_to_the_single_file(self):
        self.driver.get(file_url(os.path.join(PAGE_DIR, 'index.html')))
        self.assertIn('open perudan.html', failure_text(self.page))


class SingleFileInWebKit(SingleFileInEveryEngine, unittest.TestCase):
    engine = 'webkit'


class SingleFileInFirefox(SingleFileInEveryEngine, unittest.TestCase):
    engine = 'firefox'


class ServedPageTest(Browser):
    """Each test serves its own copy of the page, so that its worker and
    cache start afresh (a new port is a new origin)."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp()
        self.page_dir = os.path.join(self.folder, 'page')
        shutil.copytree(PAGE_DIR, self.page_dir)
        self.server = PageServer(self.page_dir)
        self.page = Page(self.driver, self.server)

    def tearDown(self):
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        self.server.close()
        shutil.rmtree(self.folder)

    def open_with_worker(self):
        """The page, once its worker has kept this build's files."""
        self.page.open('?pace=0')
        return self.driver.execute_async_script('''
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(() => caches.keys()).then(done);''')

    def go_offline(self):
        """The network switched off for the page, and the server gone too
        (the worker's own requests are not the page's)."""
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': 0, 'uploadThroughput': 0})
        self.server.close()

    def test_installable(self):
        self.open_with_worker()
        self.page.open()  # now under the worker
        self.assertEqual(self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors'], [])
        manifest = self.driver.execute_cdp_cmd('Page.getAppManifest', {})
        self.assertEqual(manifest['errors'], [])
        # A maskable icon, its drawing inside the circle a launcher's mask
        # always leaves (the middle 80 %), on a background that fills it.
        (maskable,) = [icon for icon in json.loads(manifest['data'])['icons'] if icon.get('purpose') == 'maskable']
        with urllib.request.urlopen(self.server.base + maskable['src']) as response, \
                tempfile.NamedTemporaryFile(suffix='.png') as png:
            png.write(response.read())
            png.flush()
            width, height, rows = read_png(png.name)
        self.assertEqual(f'{width}x{height}', maskable['sizes'])
        background = rows[0][:3]
        outside = [(x, y) for y in range(height) for x in range(width)
                   if rows[y][3 * x:3 * x + 3] != background and
                   (x + 0.5 - width / 2) ** 2 + (y + 0.5 - height / 2) ** 2 > (0.4 * width) ** 2]
        self.assertEqual(outside, [], 'drawn outside the safe circle')
        self.assertNotEqual(len({rows[y][3 * x:3 * x + 3] for y in range(0, height, 8) for x in range(0, width, 8)}), 1)

    def test_offline_reload_shows_the_title_and_flies(self):
        self.open_with_worker()
        self.go_offline()
        self.driver.refresh()
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assertEqual(differences(self.page.pixels(), native(b'', [])[1]), '', 'the title screen')
        self.flight(self.page)
        self.driver.get(self.server.base)  # the folder's address, as the app is often opened
        self.page.wait_until(lambda: self.page.state() == 'waiting')

    def test_a_new_build_replaces_the_old(self):
        first = self.open_with_worker()
        self.assertEqual(len(first), 1)
        rebuild(self.page_dir, lambda sources: replace_in(os.path.join(sources, 'index.html'), '<title>perudan',
                                                          '<title>perudan (new build)'))
        self.page.open('?pace=0')
        self.assertIn('new build', self.driver.title, 'the next load')

        def kept():
            return self.driver.execute_async_script('caches.keys().then(arguments[arguments.length - 1]);')
        def settled():  # the new worker activated, none installing or waiting after it
            return self.driver.execute_async_script('''
                const done = arguments[arguments.length - 1];
                navigator.serviceWorker.getRegistration().then(r => done(!!r && !r.installing && !r.waiting &&
                                                                         !!r.active && r.active.state === 'activated'));''')
        # The new build's worker keeps its own copy and drops the old one.
        self.page.wait_until(lambda: len(kept()) == 1 and kept() != first and settled(), 20)
        self.go_offline()
        self.driver.refresh()
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assertIn('new build', self.driver.title, 'offline, the new copy')

    def kept_files(self):
        """The copies kept: each file's name and size."""
        return self.driver.execute_async_script('''
            const done = arguments[arguments.length - 1];
            (async () => {
              const files = {};
              for (const key of await caches.keys()) {
                const cache = await caches.open(key);
                for (const request of await cache.keys()) {
                  files[request.url.split('/').pop()] = (await (await cache.match(request)).arrayBuffer()).byteLength;
                }
              }
              return files;
            })().then(done);''')

    def assert_title(self, what):
        self.page.wait_until(lambda: self.page.state() in ('waiting', 'failed'), 30)
        self.assertEqual(self.page.state(), 'waiting', f'{what}: {self.driver.find_element(By.ID, "failure").text}')
        self.assertEqual(differences(self.page.pixels(), native(b'', [])[1]), '', what)

    def test_the_kept_copy_stands_in_for_a_failing_server(self):
        self.open_with_worker()
        for name, fault in (('a 500 for every file', 'error'), ('every answer cut short', 'cut')):
            with self.subTest(name):
                self.server.faults['*'] = fault
                self.driver.refresh()
                self.assert_title(name)
        self.server.faults.clear()
        self.go_offline()
        self.driver.refresh()
        self.assert_title('offline')

    def test_a_spoilt_or_cleared_copy_is_made_again(self):
        self.open_with_worker()
        whole = self.kept_files()
        self.assertIn('perudan-maskable.png', whole)
        spoil = {
            # The kept program replaced by another one (a copy of another build).
            'spoilt': '''caches.keys().then(([key]) => caches.open(key)).then(cache =>
                cache.put(new URL('perudan.wasm', location.href).href,
                          new Response(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]),
                                       { headers: { 'Content-Type': 'application/wasm' } })))''',
            # As the page clears a copy it finds wrong.
            'cleared': 'caches.keys().then(keys => Promise.all(keys.map(key => caches.delete(key))))',
        }
        for name, code in spoil.items():
            with self.subTest(name):
                self.driver.execute_async_script(code + '.then(arguments[arguments.length - 1]);')
                self.driver.refresh()
                self.assert_title(name + ', online')
                self.page.wait_until(lambda: self.kept_files() == whole, 20)
        self.go_offline()
        self.driver.refresh()
        self.assert_title('offline, from the copy made again')

    def test_without_a_good_copy_the_note_names_the_cause(self):
        (cache,) = self.open_with_worker()
        self.driver.execute_async_script('''
            const done = arguments[arguments.length - 1];
            caches.open(arguments[0]).then(cache => cache.delete(new URL('perudan.wasm', location.href).href)).then(done);''',
            cache)
        cases = [  # the server's answer for perudan.wasm, what the note says, what it must not say
            ('error', 'perudan.wasm: 500', 'lacks the file'),
            ('cut', 'broken off', 'no network'),
        ]
        for fault, said, unsaid in cases:
            with self.subTest(fault):
                self.server.faults['perudan.wasm'] = fault
                self.driver.refresh()
                note = failure_text(self.page)
                self.assertIn(said, note)
                self.assertNotIn(unsaid, note)

    def test_a_broken_folder_names_the_cause(self):
        def without_wasm_eval(folder):
            replace_in(os.path.join(folder, 'index.html'), " 'wasm-unsafe-eval'", '')

        def program_of_another_build(folder):
            with open(os.path.join(folder, 'perudan.wasm'), 'ab') as f:
                f.write(b'\0')
        cases = [  # what is wrong, its making, what the page says
            ('perudan.js missing', lambda folder: os.remove(os.path.join(folder, 'perudan.js')),
             'perudan.js is missing'),
            ('perudan.wasm missing', lambda folder: os.remove(os.path.join(folder, 'perudan.wasm')),
             'the server lacks the file'),
            ('a policy without wasm-unsafe-eval', without_wasm_eval, 'refused by the security policy (script-src'),
            ('perudan.wasm of another build', program_of_another_build, 'another build'),
        ]
        for name, spoil, said in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                broken = os.path.join(folder, 'page')
                shutil.copytree(PAGE_DIR, broken)
                spoil(broken)
                server = PageServer(broken)
                try:
                    self.driver.get(server.base + 'index.html')
                    self.assertIn(said, failure_text(self.page))
                finally:
                    server.close()

    def test_the_policy_holds_a_whole_session(self):
        self.open_with_worker()
        self.page.open('?pace=0')
        self.page.send(b'x \r80\r\x1b\r\x1b')
        self.page.settle()
        self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=save]').click()
        self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=data]').click()
        self.driver.find_element(By.CSS_SELECTOR, '#tools [data-action=restart]').click()
        self.page.wait_until(lambda: self.page.state() == 'waiting')
        self.assert_no_violation(self.page)
        assert_inline_script_refused(self, self.page)
        self.assertEqual(self.page.script('return document.referrer'), '')


class IntranetTest(unittest.TestCase):
    def test_without_a_worker_the_page_works_as_ever(self):
        """On a plain http:// address other than localhost the browser
        gives the page no service worker."""
        server = PageServer(PAGE_DIR)
        driver = start_chromium('--host-resolver-rules=MAP school.test 127.0.0.1')
        try:
            page = Page(driver, server.base.replace('127.0.0.1', 'school.test'))
            page.open('?pace=0')
            self.assertEqual(page.script("return [isSecureContext, 'serviceWorker' in navigator]"), [False, False])
            page.send(b'x')
            page.settle()
            self.assertEqual(differences(page.pixels(), native(b'x', [])[1]), '', 'canvas against --screenshot')
        finally:
            driver.quit()
            server.close()


class ServeScriptTest(unittest.TestCase):
    def test_compressed_copies_when_asked(self):
        server = subprocess.Popen([os.path.join(REPO, 'scripts', 'serve-web.sh'), '0'], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        try:
            address = server.stdout.readline().split()[-1]
            page = os.path.join(REPO, 'build-web', 'page')
            decoders = {
                'br': lambda data: subprocess.run(['brotli', '--decompress', '--stdout'], input=data,
                                                  capture_output=True, check=True).stdout,
                'gzip': gzip.decompress,
                None: lambda data: data,
            }
            cases = [  # Accept-Encoding, the coding expected
                ('gzip, deflate, br', 'br'), ('gzip', 'gzip'), ('br;q=0, gzip;q=0.5', 'gzip'),
                ('identity', None), (None, None), ('br;q=0, gzip;q=0', None)]
            types = {'index.html': 'text/html', 'page.js': 'text/javascript', 'page.css': 'text/css',
                     'perudan.js': 'text/javascript', 'perudan.wasm': 'application/wasm',
                     'perudan.webmanifest': 'application/manifest+json', 'service-worker.js': 'text/javascript'}
            for name, content_type in types.items():
                with open(os.path.join(page, name), 'rb') as f:
                    original = f.read()
                for accept, coding in cases:
                    with self.subTest(name=name, accept=accept):
                        request = urllib.request.Request(address + name)
                        if accept is not None:
                            request.add_header('Accept-Encoding', accept)
                        with urllib.request.urlopen(request) as response:
                            self.assertEqual(response.headers['Content-Encoding'], coding)
                            self.assertEqual(response.headers['Content-Type'].split(';')[0], content_type)
                            self.assertEqual(response.headers['X-Content-Type-Options'], 'nosniff')
                            self.assertEqual(decoders[coding](response.read()), original)
            request = urllib.request.Request(address, headers={'Accept-Encoding': 'br'})
            with urllib.request.urlopen(request) as response, open(os.path.join(page, 'index.html'), 'rb') as f:
                self.assertEqual(decoders['br'](response.read()), f.read(), 'the folder is its index.html')
        finally:
            server.terminate()
            server.wait()
            server.stdout.close()


if __name__ == '__main__':
    web_test.NATIVE, PAGE_DIR = sys.argv[1], sys.argv[2]
    SINGLE = os.path.join(os.path.dirname(os.path.abspath(PAGE_DIR)), 'perudan.html')
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
