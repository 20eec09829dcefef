// The page around the program: it starts a run of perudan.wasm for each
// start or restart, gives it the keys, puts its screen on the canvas and
// wakes it at its times. The program runs only when it has something to
// do: while it waits for a key it is suspended and no timer is set.
'use strict';

(() => {
  // The console's key bytes (platform/machine/keyboard.h).
  const kBreak = 3, kBackspace = 8, kReturn = 13, kEscape = 27;
  const kMaxPace = 100000;  // as --pace

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const endedNote = document.getElementById('ended');
  const failureNote = document.getElementById('failure');
  const keybar = document.getElementById('keybar');
  const saveData = document.querySelector('[data-action="data"]');
  const aspect = document.getElementById('aspect');
  const stage = document.getElementById('stage');
  const userIdField = document.getElementById('user-id');
  const passwordField = document.getElementById('password');
  const encoder = new TextEncoder();

  // ?pace=N as --pace=N (for scripts; the default is the window's).
  const pace = (() => {
    const text = new URLSearchParams(location.search).get('pace');
    return text !== null && /^[0-9]{1,6}$/.test(text) ? Math.min(Number(text), kMaxPace) : 1;
  })();

  // One per run. A restart detaches the old one: its program stays
  // suspended for good (nothing resumes it) and is collected.
  class Run {
    constructor() {
      this.input = [];  // Uint8Arrays, one per key or typed character
      this.wake = null;
      this.timer = null;
      this.detached = false;
      this.trace = [];  // the CSV text of the flights so far, in pieces
      this.fastForward = false;  // F9 held: the flight unpaced
      this.text = null;  // the screen as text, as showText last gave it
    }
    addTrace(text) {
      if (this.detached) return;
      this.trace.push(text);
      saveData.disabled = false;
    }
    takeInput(view) {
      let count = 0;
      while (this.input.length > 0 && count + this.input[0].length <= view.length) {
        const bytes = this.input.shift();
        view.set(bytes, count);
        count += bytes.length;
      }
      return count;
    }
    waitForInput() {
      if (this.input.length > 0) return Promise.resolve();
      return new Promise(resolve => { this.wake = resolve; });
    }
    sleepFor(delay) {
      return new Promise(resolve => {
        if (delay > 0) {
          this.timer = setTimeout(() => { this.timer = null; resolve(); }, delay);
        } else {
          yieldNow(() => { if (!this.detached) resolve(); });
        }
      });
    }
    present(rgba, x, y, width, height) {
      if (this.detached) return;
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), x, y);
      canvas.dataset.frames = String(Number(canvas.dataset.frames) + 1);
    }
    setState(state) {
      if (!this.detached) canvas.dataset.state = state;
    }
    // The text plane at the program's waits and its end: the rows, the
    // reverse-video spans and where a typed line goes (characters in a row).
    showText(rows, highlights, input) {
      if (this.detached) return;
      this.text = { rows, highlights, input };
    }
    send(bytes) {
      if (this.detached) return;
      this.input.push(bytes);
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }
    detach() {
      this.detached = true;
      this.wake = null;
      if (this.timer !== null) clearTimeout(this.timer);
    }
  }

  // A zero-delay turn of the event loop (setTimeout would wait 4 ms or,
  // in a background tab, a second).
  const yieldChannel = new MessageChannel();
  const yielded = [];
  yieldChannel.port1.onmessage = () => { const next = yielded.shift(); if (next) next(); };
  function yieldNow(callback) {
    yielded.push(callback);
    yieldChannel.port2.postMessage(0);
  }

  let compiled = null;  // the WebAssembly module, compiled once for every run
  let current = null;
  // What the last start asked for; the password only as its length.
  let lastStart = { userId: null, passwordLength: 0 };

  async function compile() {
    const response = await fetch('perudan.wasm');
    if (!response.ok) throw new Error('perudan.wasm: ' + response.status);
    return WebAssembly.compile(await response.arrayBuffer());
  }

  // Only a program that could not be loaded (a page opened from a file, a
  // missing perudan.wasm) ends here; the program's own ends are statuses.
  function failed(error) {
    failureNote.textContent = 'perudan を読み込めません / cannot load perudan: ' + error.message +
      ' — ウェブサーバーから開いてください / open the page from a web server (scripts/serve-web.sh)';
    failureNote.hidden = false;
  }

  async function start(request) {
    lastStart = request;
    if (current) current.detach();
    const run = new Run();
    current = run;
    endedNote.hidden = true;
    saveData.disabled = true;
    delete canvas.dataset.status;
    canvas.dataset.state = 'running';
    compiled = compiled || await compile();
    const program = await createPerudan({
      perudanPage: run,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(instance => receive(instance, compiled));
        return {};
      },
    });
    const status = await program.ccall('perudan_web_run', 'number', ['string', 'number', 'number'],
                                       [request.userId, request.passwordLength, pace], { async: true });
    if (run.detached) return;
    // The last screen stays, as the old machine's did after the program.
    canvas.dataset.status = String(status);
    canvas.dataset.state = 'ended';
    endedNote.hidden = false;
  }

  function send(bytes) {
    if (current) current.send(bytes);
  }

  // A key's bytes, or null for a key the page leaves to the browser.
  function keyBytes(event) {
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c') return [kBreak];
    // Ctrl with Alt is AltGr on many layouts and types text.
    if ((event.ctrlKey && !event.altKey) || event.metaKey || event.isComposing) return null;
    switch (event.key) {
      case 'Enter': return [kReturn];
      case 'Escape': return [kEscape];
      case 'Backspace': return [kBackspace];
    }
    // One character: typed text, sent as UTF-8 (the program converts).
    if ([...event.key].length === 1) return encoder.encode(event.key);
    return null;
  }

  // F9, a host key: fast-forward while held. F11 (fullscreen) and F12
  // (the developer tools) stay the browser's; the page's own buttons save
  // the picture and go fullscreen.
  function holdFastForward(held) {
    if (current) current.fastForward = held;
  }
  document.addEventListener('keyup', event => { if (event.key === 'F9') holdFastForward(false); });
  window.addEventListener('blur', () => holdFastForward(false));  // the release goes elsewhere

  document.addEventListener('keydown', event => {
    if (event.target instanceof HTMLInputElement && event.target.type !== 'checkbox') return;  // the start form
    if (event.key === 'F9') {
      event.preventDefault();
      holdFastForward(true);
      return;
    }
    const bytes = keyBytes(event);
    if (!bytes) return;
    event.preventDefault();
    send(Uint8Array.from(bytes));
  });

  for (const button of document.querySelectorAll('[data-keys]')) {
    // Keeps the keyboard's focus where it was.
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => send(Uint8Array.from(button.dataset.keys.split(' ').map(Number))));
  }

  // The password field never holds the password: each input turns what it
  // holds into that many asterisks, so only the count remains.
  let passwordLength = 0;
  function maskPassword() {
    passwordLength = [...passwordField.value].length;
    passwordField.value = '*'.repeat(passwordLength);
  }
  passwordField.addEventListener('input', event => { if (!event.isComposing) maskPassword(); });
  passwordField.addEventListener('compositionend', maskPassword);

  document.getElementById('start-form').addEventListener('submit', event => {
    event.preventDefault();  // nothing is sent anywhere
    maskPassword();
    const request = { userId: userIdField.value, passwordLength };
    passwordField.value = '';
    passwordLength = 0;
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    start(request).catch(failed);
  });

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  const actions = {
    plain: () => start({ userId: null, passwordLength: 0 }).catch(failed),
    restart: () => start(lastStart).catch(failed),
    save: () => canvas.toBlob(blob => download(blob, 'perudan.png'), 'image/png'),
    data: () => {
      if (current && current.trace.length > 0) download(new Blob(current.trace, { type: 'text/csv' }), 'perudan-trace.csv');
    },
    fullscreen: () => (document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen()),
  };
  for (const button of document.querySelectorAll('[data-action]')) {
    button.addEventListener('click', () => {
      button.blur();  // so that Space and Return go to the program, not to the button
      actions[button.dataset.action]();
    });
  }

  // The largest whole number of device pixels per screen pixel that fits;
  // below 1, the largest fit, smoothed. CSS scales; the backing store stays
  // 640 x 400.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const tall = aspect.checked ? 1.2 : 1;
    const full = document.fullscreenElement === stage;
    const width = (full ? window.innerWidth : stage.clientWidth) * ratio;
    // Full screen keeps the key bar below the screen, for touch screens.
    const height = (full ? window.innerHeight - keybar.offsetHeight - 16 : window.innerHeight - 24) * ratio;
    const exact = Math.min(width / canvas.width, height / (canvas.height * tall));
    const scale = exact >= 1 ? Math.floor(exact) : exact;
    canvas.classList.toggle('reduced', scale < 1);
    canvas.style.width = canvas.width * scale / ratio + 'px';
    canvas.style.height = canvas.height * scale * tall / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  aspect.addEventListener('change', () => {
    aspect.blur();
    fit();
  });
  fit();

  // For scripts and tests: key bytes in, and whether any wait to be taken.
  window.perudan = {
    send: bytes => send(Uint8Array.from(bytes)),
    pendingInput: () => (current ? current.input.length : 0),
    trace: () => (current ? current.trace.join('') : ''),
    text: () => (current ? current.text : null),
  };

  start(lastStart).catch(failed);
})();
