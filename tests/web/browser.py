"""Debian's headless Chromium on the web page, for the web tests and the
web benchmark: a static server for the page's folder that records every
request, the browser, and the page's machine-readable state.

Run with /usr/bin/python3 (Debian's, which has selenium).
"""
import base64
import functools
import http.server
import json
import os
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


class PageServer:
    """Serves the parent of the page's folder on a free port, so that a
    request outside the folder still reaches it and is recorded."""

    def __init__(self, page_dir):
        page_dir = os.path.abspath(page_dir)
        self.folder = '/' + os.path.basename(page_dir) + '/'
        self.paths = []
        paths = self.paths

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              '.wasm': 'application/wasm', '.js': 'text/javascript'}

            def log_message(self, *args):
                paths.append(self.path)

        self.server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(Handler, directory=os.path.dirname(page_dir)))
        self.base = f'http://127.0.0.1:{self.server.server_address[1]}{self.folder}'
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def start_chromium():
    options = Options()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--disable-gpu', '--window-size=1280,1000',
                     # Nothing but the page: no updates, sync or probes.
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--no-first-run', '--disable-quic', '--disable-default-apps'):
        options.add_argument(argument)
    # Chromium's sandbox cannot start as root; only then is it switched off.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class Page:
    """The page in the browser, read through its canvas's data attributes."""

    def __init__(self, driver, server):
        self.driver = driver
        self.server = server

    def open(self, query=''):
        self.driver.get(self.server.base + 'index.html' + query)
        self.wait_until(lambda: self.state() == 'waiting' or self.state() == 'ended')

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
        return int(self.canvas_data('frames'))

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
