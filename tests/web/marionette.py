"""Firefox ESR through Marionette, its own remote protocol: a headless
Firefox on a fresh profile and the few WebDriver commands the web tests
use. Debian has no geckodriver; Marionette is what geckodriver speaks to.

The protocol: after a hello, each message is LENGTH:JSON; a command is
[0, id, name, parameters], its answer [1, id, error, result].
"""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

ELEMENT = 'element-6066-11e4-a52e-4f735466cecf'  # the WebDriver element reference's key

# Nothing but the page: no updates, telemetry, first-run pages or probes.
PREFERENCES = {
    'app.update.disabledForTesting': True,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.startup.page': 0,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False,
    'browser.safebrowsing.update.enabled': False,
    'extensions.update.enabled': False,
    'remote.prefs.recommended': True,
}


class MarionetteError(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


class Firefox:
    """A headless Firefox ESR with a Marionette session, named like
    Selenium's driver where it does the same (get, execute_script, quit);
    headless=False opens its window on the display (for a screen reader)."""

    def __init__(self, width=1280, height=1000, binary='/usr/bin/firefox-esr', headless=True):
        self.profile = tempfile.mkdtemp(prefix='perudan-firefox-')
        # Marionette listens on the port its preference names: a free one
        # for each browser, so that runs side by side do not meet.
        port = free_port()
        with open(os.path.join(self.profile, 'user.js'), 'w', encoding='utf-8') as prefs:
            for name, value in {**PREFERENCES, 'marionette.port': port}.items():
                prefs.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        self.process = subprocess.Popen(
            [binary, *(['--headless'] if headless else []), '--marionette', '--no-remote', '--profile', self.profile,
             f'--width={width}', f'--height={height}'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # A display larger than the window, for full screen, as Chromium's.
            env={**os.environ, 'MOZ_CRASHREPORTER_DISABLE': '1', 'MOZ_HEADLESS_WIDTH': '1600', 'MOZ_HEADLESS_HEIGHT': '1200'})
        self.socket = self._connect(port)
        self.buffer = b''
        self.next_id = 0
        self._read()  # the hello
        self.command('WebDriver:NewSession', {'capabilities': {'alwaysMatch': {'acceptInsecureCerts': True}}})

    def _connect(self, port, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            try:
                return socket.create_connection(('127.0.0.1', port), timeout=120)
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self._remove_profile()
                    raise MarionetteError(f'Firefox did not open Marionette on port {port}')
                time.sleep(0.1)

    def _read(self):
        while True:
            if b':' in self.buffer:
                length, rest = self.buffer.split(b':', 1)
                if len(rest) >= int(length):
                    self.buffer = rest[int(length):]
                    return json.loads(rest[:int(length)])
            self._receive()

    def _receive(self):
        data = self.socket.recv(1 << 16)
        if not data:
            raise MarionetteError('Firefox closed the connection')
        self.buffer += data

    def command(self, name, parameters=None):
        self.next_id += 1
        message = json.dumps([0, self.next_id, name, parameters or {}]).encode()
        self.socket.sendall(str(len(message)).encode() + b':' + message)
        while True:
            kind, message_id, error, result = self._read()
            if kind == 1 and message_id == self.next_id:
                break
        if error:
            raise MarionetteError(f"{name}: {error.get('error')}: {error.get('message')}")
        return result

    def get(self, url):
        self.command('WebDriver:Navigate', {'url': url})

    def execute_script(self, script, *args):
        return self.command('WebDriver:ExecuteScript', {'script': script, 'args': list(args)})['value']

    def find(self, css):
        """The reference of the first element that matches `css`."""
        return self.command('WebDriver:FindElement', {'using': 'css selector', 'value': css})['value'][ELEMENT]

    def click(self, css):
        self.command('WebDriver:ElementClick', {'id': self.find(css)})

    def type(self, text, held=()):
        """Presses and releases each character of `text` (WebDriver's key
        codes for the special keys, as Selenium's Keys) where the focus is,
        with the keys `held` held down meanwhile."""
        keys = [{'type': 'keyDown', 'value': key} for key in held]
        for key in text:
            keys += [{'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]
        keys += [{'type': 'keyUp', 'value': key} for key in reversed(held)]
        self.command('WebDriver:PerformActions', {'actions': [{'type': 'key', 'id': 'keyboard', 'actions': keys}]})
        self.command('WebDriver:ReleaseActions')

    def quit(self):
        try:
            self.command('Marionette:Quit', {'flags': ['eForceQuit']})
        except (MarionetteError, OSError):
            pass
        finally:
            self.socket.close()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self._remove_profile()

    def _remove_profile(self):
        shutil.rmtree(self.profile, ignore_errors=True)
