"""The web page in the three browser engines, for the web tests and the
web benchmark: a static server for the page's folder that records every
request, the browsers (headless Chromium through chromium-driver, WebKitGTK
through WebKitWebDriver under its own Xvfb, headless Firefox ESR through
Marionette), and the page's machine-readable state.

Run with /usr/bin/python3 (Debian's, which has selenium).
"""
import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import threading
import time
import warnings

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

from marionette import Firefox


class PageServer:
    """Serves the parent of the page's folder on a free port, so that a
    request outside the folder still reaches it and is recorded.

    `faults` makes it a failing server, as a test switches it: a file's
    name (or '*' for every file) to 'error', a 500 answer, or 'cut', the
    file's whole length announced and half of it sent."""

    def __init__(self, page_dir):
        page_dir = os.path.abspath(page_dir)
        self.folder = '/' + os.path.basename(page_dir) + '/'
        self.paths = []
        self.faults = {}
        paths, faults = self.paths, self.faults

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              '.wasm': 'application/wasm', '.js': 'text/javascript'}

            def log_message(self, *args):
                paths.append(self.path)

            def do_GET(self):
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, 'index.html')
                fault = faults.get(os.path.basename(path), faults.get('*'))
                if fault == 'error':
                    self.send_error(500)
                elif fault == 'cut' and os.path.isfile(path):
                    with open(path, 'rb') as f:
                        data = f.read()
                    self.send_response(200)
                    self.send_header('Content-Type', self.guess_type(path))
                    self.send_header('Content-Length', str(len(data)))
                    self.end_headers()
                    self.wfile.write(data[:len(data) // 2])
                    self.close_connection = True
                else:
                    super().do_GET()

        self.server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(Handler, directory=os.path.dirname(page_dir)))
        self.base = f'http://127.0.0.1:{self.server.server_address[1]}{self.folder}'
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def start_chromium(*more, headless=True):
    """Chromium; `more` are further command-line switches; headless=False
    opens its window on the display (for a screen reader)."""
    options = Options()
    options.binary_location = '/usr/bin/chromium'
    # A display larger than the window, for full screen.
    for argument in (*(['--headless=new'] if headless else []), '--disable-gpu', '--window-size=1280,1000', '--screen-info={1600x1200}',
                     # Nothing but the page: no updates, sync or probes.
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--no-first-run', '--disable-quic', '--disable-default-apps', *more):
        options.add_argument(argument)
    # Chromium's sandbox cannot start as root; only then is it switched off.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class XServer:
    """An Xvfb on a free display (-displayfd reports it once it is ready)."""

    def __init__(self, size='1280x1024'):
        read, write = os.pipe()
        # No autorepeat: on a loaded machine a key that xdotool holds for
        # its delay would repeat (a second Tab moves the focus on again).
        self.process = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', size + 'x24', '-nolisten', 'tcp',
                                         '-ardelay', '60000'],
                                        pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as reported:
            number = reported.readline().strip()
        if not number:
            self.process.wait()
            raise RuntimeError('Xvfb did not start')
        self.display = ':' + number

    def close(self):
        self.process.terminate()
        self.process.wait()


WEBKIT_BROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'


class WebKit(webdriver.WebKitGTK):
    """WebKitGTK's MiniBrowser in a window of its own X server."""

    def __init__(self):
        self.xserver = XServer()
        options = WebKitOptions()
        options.binary_location = WEBKIT_BROWSER
        options.add_argument('--automation')
        display = os.environ.get('DISPLAY')
        os.environ['DISPLAY'] = self.xserver.display  # for the driver Selenium starts now
        try:
            with warnings.catch_warnings():  # Selenium 4.8's own use of what it deprecates
                warnings.simplefilter('ignore', DeprecationWarning)
                super().__init__(executable_path='/usr/bin/WebKitWebDriver', options=options)
        except Exception:
            self.xserver.close()
            raise
        finally:
            if display is None:
                del os.environ['DISPLAY']
            else:
                os.environ['DISPLAY'] = display

    def quit(self):
        try:
            super().quit()
        finally:
            self.xserver.close()


@contextlib.contextmanager
def emulated(driver, width, height, ratio, touch):
    """Chromium as a device: its viewport in CSS pixels, device pixels per
    CSS pixel, and a touch screen (a mobile browser) or a mouse."""
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': touch,
                            'screenWidth': width, 'screenHeight': height})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': touch, 'maxTouchPoints': 5 if touch else 1})
    try:
        yield
    finally:
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
        driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def tap(driver, x, y):
    """A finger's tap at (x, y) CSS pixels of the viewport."""
    for kind, points in (('touchStart', [{'x': x, 'y': y}]), ('touchEnd', [])):
        driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})


# Each engine: how to start it, and what it needs installed.
ENGINES = {
    'chromium': (start_chromium, ['/usr/bin/chromium', '/usr/bin/chromedriver']),
    'webkit': (WebKit, [WEBKIT_BROWSER, '/usr/bin/WebKitWebDriver', shutil.which('Xvfb') or 'Xvfb']),
    'firefox': (Firefox, ['/usr/bin/firefox-esr']),
}


def missing(engine):
    """What of an engine is not installed (empty when it can start)."""
    return [path for path in ENGINES[engine][1] if not os.path.exists(path)]


def start_browser(engine):
    return ENGINES[engine][0]()


class Page:
    """The page in a browser, read through its canvas's data attributes.
    `site` is a PageServer or the address of the page's folder."""

    def __init__(self, driver, site):
        self.driver = driver
        self.server = site
        self.base = site if isinstance(site, str) else site.base

    def open(self, query='', page='index.html'):
        self.driver.get(self.base + page + query)
        self.wait_until(lambda: self.state() == 'waiting' or self.state() == 'ended')

    def click(self, css):
        if isinstance(self.driver, Firefox):
            self.driver.click(css)
        else:
            self.driver.find_element(By.CSS_SELECTOR, css).click()

    def fill(self, css, text):
        """Types `text` into the field that matches `css`."""
        if isinstance(self.driver, Firefox):
            self.driver.command('WebDriver:ElementSendKeys', {'id': self.driver.find(css), 'text': text})
        else:
            self.driver.find_element(By.CSS_SELECTOR, css).send_keys(text)

    def type(self, text):
        """Presses each character of `text` (Selenium's Keys for the
        special keys) where the focus is."""
        if isinstance(self.driver, Firefox):
            self.driver.type(text)
        else:
            ActionChains(self.driver).send_keys(text).perform()

    def type_held(self, held, text):
        """Presses each character of `text` with the keys `held` (Selenium's
        Keys: CONTROL and ALT, as a browser reports AltGr) held down."""
        if isinstance(self.driver, Firefox):
            self.driver.type(text, held)
        else:
            chain = ActionChains(self.driver)
            for key in held:
                chain.key_down(key)
            chain.send_keys(text)
            for key in reversed(held):
                chain.key_up(key)
            chain.perform()

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def canvas_data(self, name):
        return self.script('return document.getElementById("screen").dataset[arguments[0]]', name)

    def state(self):
        return self.canvas_data('state')

    def status(self):
        text = self.canvas_data('status')
        return None if text is None else int(text)

    def frames(self):
        return self.script('return perudan.frames()')

    def send(self, data):
        self.script('perudan.send(arguments[0])', list(data))

    def idle(self):
        """The program has taken every key and waits, or has ended."""
        return self.script('return perudan.pendingInput() === 0') and self.state() in ('waiting', 'ended')

    def settle(self, timeout=60):
        self.wait_until(self.idle, timeout)

    def wait_until(self, condition, timeout=60):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise TimeoutError(f'page state {self.state()!r}')
            time.sleep(0.02)

    def pixels(self):
        """The canvas's backing store: width, height and RGB bytes."""
        width, height, rgb = self.script('''
            const canvas = document.getElementById('screen');
            const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
            return [canvas.width, canvas.height, btoa(text)];''')
        return width, height, base64.b64decode(rgb)

    def requested_urls(self):
        """Every URL the browser asked for since the last call."""
        urls = []
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                urls.append(message['params']['request']['url'])
        return urls
