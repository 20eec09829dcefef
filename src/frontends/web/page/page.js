// The page around the program: it starts a run of perudan.wasm for each
// start or restart, gives it the keys, puts its screen on the canvas and
// wakes it at its times. The program runs only when it has something to
// do: while it waits for a key it is suspended and no timer is set.
'use strict';

(() => {
  // The console's key bytes (platform/machine/keyboard.h).
  const kBreak = 3, kBackspace = 8, kReturn = 13, kEscape = 27;
  const kMaxPace = 100000;  // as --pace
  // As one word of a Linux command line (MAX_ARG_STRLEN); the program's
  // memory holds several copies of it.
  const kMaxUserIdBytes = 131072;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const view = document.getElementById('view');
  // Drawn at most once a frame, in the frame's own callback, so the
  // browser need not keep the view in step with its paint (desynchronized):
  // that halves what a frame of a flight costs the main thread.
  const viewContext = view.getContext('2d', { desynchronized: true });
  const frame = document.getElementById('frame');
  const notes = document.getElementById('notes');
  const hint = document.getElementById('hint');
  const loading = document.getElementById('loading');
  const fastForwardButton = document.querySelector('[data-action="fast-forward"]');
  const exitFullscreen = document.getElementById('exit-fullscreen');
  const endedNote = document.getElementById('ended');
  const failureNote = document.getElementById('failure');
  const keptNote = document.getElementById('kept');
  const keybar = document.getElementById('keybar');
  const saveData = document.querySelector('[data-action="data"]');
  const aspect = document.getElementById('aspect');
  const stage = document.getElementById('stage');
  const userIdField = document.getElementById('user-id');
  const passwordField = document.getElementById('password');
  const screenLines = document.getElementById('screen-lines');
  const screenNews = document.getElementById('screen-news');
  const textCopy = document.getElementById('text-copy');
  const encoder = new TextEncoder();
  // A new element with these properties (textContent, lang, className).
  const element = (tag, properties) => Object.assign(document.createElement(tag), properties);

  // ?pace=N as --pace=N, ?pace=real as --pace=real (for scripts; the
  // default is the window's).
  const paceText = new URLSearchParams(location.search).get('pace');
  const paceReal = paceText === 'real';
  const pace = paceText !== null && /^[0-9]{1,6}$/.test(paceText) ? Math.min(Number(paceText), kMaxPace) : 1;
  // ?keep=N keeps the newest flights within N instants for "Save data"
  // rather than the program's most (for tests: it can only be fewer).
  const keepText = new URLSearchParams(location.search).get('keep');
  const keepRows = keepText !== null && /^[0-9]{1,9}$/.test(keepText) ? Number(keepText) : 0;

  // ?lang=en as --language=en; the switch beside the screen restarts the
  // run in the language chosen. Nothing is stored.
  let language = new URLSearchParams(location.search).get('lang') === 'en' ? 'en' : 'ja';
  const languageButtons = document.querySelectorAll('[data-language]');
  function showLanguage() {
    for (const button of languageButtons) button.setAttribute('aria-pressed', String(button.dataset.language === language));
  }

  // One per run. A restart detaches the old one: its program stays
  // suspended for good (nothing resumes it) and is collected.
  class Run {
    constructor() {
      this.input = [];  // Uint8Arrays, one per key or typed character
      this.wake = null;
      this.cancelSleep = null;  // ends a sleep's timer or frame request
      this.detached = false;
      this.program = null;  // its instance, which keeps the trace
      this.hasTrace = false;  // a flight has ended: there are data to save
      this.anyKey = false;  // the program waits for any key: a tap is one
      this.fastForwardHeld = false;  // F9 or the key bar's control held
      this.fastForwardLatched = false;  // the control tapped: until the flight ends
      this.text = null;  // the screen as text, as showText last gave it
    }
    // Read by the program after each ball: the flight unpaced.
    get fastForward() {
      return this.fastForwardHeld || this.fastForwardLatched;
    }
    // The program keeps the newest flights within its bound: once it drops
    // older ones, a note says how many it keeps.
    traceGrew(kept, dropped) {
      if (this.detached) return;
      this.hasTrace = true;
      saveData.disabled = false;
      if (dropped > 0) showKept(kept, dropped);
    }
    // The CSV of the flights so far as the program hands it over, in parts
    // of about 1 MB (never one string, which a long session would make
    // longer than the browser's longest), made only now: the program keeps
    // each instant as its values. Its memory for them goes back after.
    traceParts() {
      const parts = [];
      if (!this.hasTrace) return parts;
      const program = this.program;
      for (let index = 0; ; ++index) {
        const text = program._perudan_web_trace_part(index);
        const end = program.HEAPU8.indexOf(0, text);
        if (end === text) break;
        parts.push(program.HEAPU8.slice(text, end));
      }
      program._perudan_web_trace_done();
      return parts;
    }
    // Whole pieces while they fit; a piece larger than the whole buffer
    // (a long perudan.send) goes in parts, each cut between characters.
    takeInput(view) {
      let count = 0;
      while (this.input.length > 0 && count + this.input[0].length <= view.length) {
        const bytes = this.input.shift();
        view.set(bytes, count);
        count += bytes.length;
      }
      if (count === 0 && this.input.length > 0) {
        const bytes = this.input[0];
        let cut = view.length;
        for (let back = 0; back < 3 && (bytes[cut] & 0xC0) === 0x80; ++back) --cut;
        view.set(bytes.subarray(0, cut));
        this.input[0] = bytes.subarray(cut);
        count = cut;
      }
      return count;
    }
    waitForInput() {
      if (this.input.length > 0) return Promise.resolve();
      return new Promise(resolve => { this.wake = resolve; });
    }
    // A paced flight's wait: until the display's frame before whose end
    // the time has come, so that the ball due then is drawn for that frame,
    // and the program wakes at most once a frame. A page out of sight has
    // no frames: there the wait is a timer, in whole milliseconds rounded
    // up (a timer rounds down, which would wake it early to wait again).
    sleepFor(delay) {
      return new Promise(resolve => {
        const done = () => {
          this.cancelSleep = null;
          if (!this.detached) resolve();
        };
        if (delay <= 0) {
          yieldNow(done);
          return;
        }
        const due = performance.now() + delay;
        const nextFrame = () => {
          const request = requestAnimationFrame(time => {
            displayFrame.seen(time);
            if (due <= displayFrame.next()) done();
            else nextFrame();
          });
          this.cancelSleep = () => cancelAnimationFrame(request);
        };
        // Long waits (seconds between balls) by a timer up to the last frames.
        const lead = delay - 3 * displayFrame.interval;
        if (document.hidden || lead > 0) {
          const timer = setTimeout(() => (document.hidden ? done() : nextFrame()),
                                   Math.ceil(document.hidden ? delay : lead));
          this.cancelSleep = () => clearTimeout(timer);
        } else {
          nextFrame();
        }
      });
    }
    // Read by the program: how long until what it draws now is seen.
    untilNextFrame() {
      return Math.max(displayFrame.next() - performance.now(), 0);
    }
    // rows: the screen's rows from y on, whole rows, of which the
    // rectangle (x, y, width, height) is put on the canvas.
    present(rows, x, y, width, height) {
      if (this.detached) return;
      // A view of the program's memory, not a copy: used at once.
      const pixels = new ImageData(new Uint8ClampedArray(rows.buffer, rows.byteOffset, rows.length), canvas.width, height);
      context.putImageData(pixels, 0, y, x, 0, width, height);
      showOnView(x, y, width, height);
      // Counted, not written into the page: a change of the document at
      // every frame would cost the browser more than the frame itself.
      ++framesShown;
      if (!loading.hidden) loading.hidden = true;
    }
    setState(state) {
      if (this.detached) return;
      canvas.dataset.state = state;
      if (state === 'waiting') {
        // The flight is over: a tapped fast-forward with it.
        this.fastForwardLatched = false;
        showFastForward();
      }
      hint.classList.toggle('idle', !(state === 'waiting' && this.anyKey));
      frame.classList.toggle('tappable', state === 'waiting' && this.anyKey);
    }
    // The text plane at the program's waits and its end: the rows, the
    // reverse-video spans and where a typed line goes (characters in a row).
    showText(rows, highlights, input) {
      if (this.detached) return;
      this.text = { rows, highlights, input };
      showScreenText(this.text);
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
      if (this.cancelSleep) this.cancelSleep();
    }
  }

  // The display's frames as the waits see them: when the last one began
  // and how far apart they are (measured; 60 a second until then). Only
  // while a flight waits for frames is the next one known.
  const displayFrame = {
    interval: 1000 / 60,
    last: -Infinity,
    seen(time) {
      const gap = time - this.last;
      if (gap > 4 && gap < 50) this.interval = gap;
      this.last = time;
    },
    // When what is drawn now is seen: the end of the frame being made.
    next() {
      const end = this.last + this.interval;
      return end > performance.now() ? end : -Infinity;
    },
  };

  // "Save data" keeps the newest flights: the note says how many, and how
  // many older ones are gone.
  function showKept(kept, dropped) {
    const wasHidden = keptNote.hidden;
    keptNote.replaceChildren(
      `保存データは最新の ${kept} 回の飛行です（古い ${dropped} 回は削除）。`,
      element('span', { lang: 'en', textContent: `Save data keeps the newest ${kept} flights; ${dropped} older ` +
                        (dropped === 1 ? 'one was' : 'ones were') + ' dropped to stay within memory.' }));
    keptNote.hidden = false;
    if (wasHidden) fit();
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

  let framesShown = 0;  // puts on the canvas, of every run
  let compiled = null;  // the WebAssembly module, compiled once for every run
  let current = null;
  // What the last start asked for; the password only as its length.
  let lastStart = { userId: null, passwordLength: 0 };

  // Why the program could not be loaded, in words for whoever opened the page.
  class LoadError extends Error {}
  // The program, loaded and running, was stopped by the browser's runtime
  // (out of memory, say): not a status of its own. Its message names what
  // stopped it: the runtime's error, or what was thrown (a C++ exception
  // nothing caught is the runtime's object for it, perhaps without words).
  class RunFailure extends Error {
    constructor(error) {
      const said = error instanceof Error ? [error.name, error.message].filter(Boolean).join(': ') : String(error);
      const memory = error instanceof RangeError || /memory|bad_alloc|\bOOM\b/i.test(said);
      super((memory ? 'メモリー不足 / out of memory: ' : '') + (said || 'an error without a name'));
    }
  }
  // The program's size and CRC-32, written in by the build: a program of
  // another build (an old copy in a cache) or a damaged one is told apart
  // from this build's before it runs.
  const kProgramCheck = '@PERUDAN_PROGRAM_CHECK@';
  // The program inside the single-file page, in base64; none in the folder.
  const embedded = document.getElementById('perudan-program');
  let refusal = null;  // the last thing the security policy refused
  // An inline script refused is none of the page's (the page has none).
  document.addEventListener('securitypolicyviolation', event => {
    if (event.blockedURI !== 'inline') refusal = event;
  });

  const crcTable = Uint32Array.from({ length: 256 }, (_, n) => {
    for (let k = 0; k < 8; k++) n = (n >>> 1) ^ (0xEDB88320 & -(n & 1));
    return n;
  });
  function crc32(bytes) {
    let crc = ~0;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
    return (~crc >>> 0).toString(16).padStart(8, '0');
  }

  const kDamaged = '埋め込まれたプログラムが壊れています / the program inside this file is damaged ' +
    '(cut short or altered): copy perudan.html again';
  const kOtherBuild = 'perudan.wasm が別の版のものです / perudan.wasm belongs to another build ' +
    '(an old copy kept by the browser?): the kept copies are cleared, reload the page';

  async function fetchProgram(cache) {
    let response;
    try {
      response = await fetch('perudan.wasm', { cache });
    } catch (error) {
      throw new LoadError('perudan.wasm を取得できません / cannot fetch perudan.wasm (' + error.message +
        '): no network, and no copy kept from an earlier visit');
    }
    if (!response.ok) {
      const answer = 'perudan.wasm: ' + response.status + ' ' + response.statusText + ' — ';
      if (response.status >= 500) {
        throw new LoadError(answer + 'サーバーのエラーです / the server failed to send it: reload the page later, ' +
          'or tell whoever runs the server');
      }
      throw new LoadError(answer + (response.status === 404 || response.status === 410
        ? 'サーバーにファイルがありません / the server lacks the file: copy the whole folder'
        : 'サーバーが拒否しました / the server refused it'));
    }
    try {
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      throw new LoadError('perudan.wasm: サーバーの応答が途中で切れました / the server\'s answer broken off (' +
        error.message + '): reload the page');
    }
  }

  function embeddedProgram() {
    try {
      return Uint8Array.from(atob(embedded.textContent.trim()), c => c.charCodeAt(0));
    } catch {
      throw new LoadError(kDamaged);
    }
  }

  async function compile() {
    if (typeof WebAssembly !== 'object') {
      throw new LoadError('このブラウザーは WebAssembly を実行できません / this browser cannot run WebAssembly');
    }
    const ours = bytes => bytes.length + ':' + crc32(bytes) === kProgramCheck;
    let bytes = embedded ? embeddedProgram() : await fetchProgram('default');
    if (!ours(bytes)) {
      if (embedded) throw new LoadError(kDamaged);
      // Once more past the browser's cache, which may hold an older one.
      bytes = await fetchProgram('reload').catch(() => bytes);
    }
    if (!ours(bytes)) {
      if (window.caches) {
        for (const key of await caches.keys()) if (key.startsWith('perudan ')) await caches.delete(key);
      }
      throw new LoadError(kOtherBuild);
    }
    return WebAssembly.compile(bytes);
  }

  // What stopped the load, most telling first: a folder page opened as a
  // file, the policy (its reports may come a turn after the error), then
  // the error itself.
  function loadFailure(error) {
    if (location.protocol === 'file:' && !embedded) {
      return 'このブラウザーはファイルから読み込めません / this browser refuses to load the program ' +
        'from a file: open perudan.html (the page in one file) instead, or serve this folder';
    }
    if (refusal || /Content.Security.Policy/i.test(error.message)) {
      const what = refusal ? refusal.effectiveDirective + (refusal.blockedURI ? ' ' + refusal.blockedURI : '')
        : error.message;
      return 'セキュリティポリシーが拒否しました / refused by the security policy (' + what +
        '): the server\'s policy must allow the page\'s own files and \'wasm-unsafe-eval\'';
    }
    if (error instanceof LoadError) return error.message;
    if (error instanceof WebAssembly.LinkError) {
      return 'perudan.js と perudan.wasm の版が違います / perudan.js and perudan.wasm come from ' +
        'different builds: reload the page';
    }
    if (error instanceof WebAssembly.CompileError && embedded) return kDamaged;
    return error.message;
  }

  // Only a program that could not be loaded, or that its runtime stopped,
  // ends here; the program's own ends are statuses.
  function failed(error) {
    setTimeout(() => {
      loading.hidden = true;
      failureNote.textContent = error instanceof RunFailure
        ? 'perudan が止まりました / perudan stopped: ' + error.message + '; 「もう一度」で最初から / "Start again" starts it anew'
        : 'perudan を読み込めません / cannot load perudan: ' + loadFailure(error);
      failureNote.hidden = false;
      hint.hidden = true;
      canvas.dataset.state = 'failed';
      fit();
    }, 0);
  }

  // The user ID as UTF-8 in the program's memory (a lone surrogate becomes
  // U+FFFD, as TextEncoder makes it), on the heap, since the stack holds
  // only a short one; 0 for none. The caller frees it.
  function userIdArgument(program, userId) {
    if (userId === null) return 0;
    const bytes = encoder.encode(userId);
    const pointer = program._malloc(bytes.length + 1);
    if (pointer === 0) throw new Error('no memory for the user ID');
    program.HEAPU8.set(bytes, pointer);
    program.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  }

  async function start(request) {
    lastStart = request;
    if (current) current.detach();
    const run = new Run();
    current = run;
    endedNote.hidden = true;
    hint.hidden = false;
    failureNote.hidden = true;
    showScreenText(null);
    // The screen's text is in the language the run speaks.
    screenLines.lang = screenNews.lang = language;
    saveData.disabled = true;
    keptNote.hidden = true;
    delete canvas.dataset.status;
    canvas.dataset.state = 'running';
    compiled = compiled || await compile();
    if (typeof createPerudan !== 'function') {
      throw new LoadError('perudan.js がありません / perudan.js is missing: copy the whole folder');
    }
    let instantiated = null;
    const created = createPerudan({
      perudanPage: run,
      instantiateWasm(imports, receive) {
        instantiated = WebAssembly.instantiate(compiled, imports).then(instance => receive(instance, compiled));
        return {};
      },
    });
    await instantiated;  // its failure (a LinkError) would leave created waiting
    const program = run.program = await created;
    const userId = userIdArgument(program, request.userId);
    const status = await program.ccall('perudan_web_run', 'number',
                                       ['number', 'number', 'number', 'number', 'string', 'number'],
                                       [userId, request.passwordLength, pace, paceReal ? 1 : 0, language, keepRows],
                                       { async: true }).catch(error => { throw new RunFailure(error); });
    program._free(userId);
    if (run.detached) return;
    // The last screen stays, as the old machine's did after the program.
    canvas.dataset.status = String(status);
    canvas.dataset.state = 'ended';
    hint.hidden = true;
    endedNote.hidden = false;
    // After what the last screen said (an addition, read after it).
    const ended = language === 'en' ? endedNote.querySelector('[lang="en"]') : endedNote.firstChild;
    screenNews.append(element('p', { textContent: ended.textContent.trim() }));
    fit();
  }

  // The text copy: one line a row of the text plane, the reverse-video
  // part marked (the highlighted menu item: aria-current), the line where
  // the program takes a typed line said to be the input. Readers hear
  // the rows that changed and a highlight that moved; a character typed at
  // the prompt they echo themselves.
  const rowElements = [];
  let shownText = null;
  function showScreenText(text) {
    const rowCount = text ? text.rows.length : rowElements.length;
    while (rowElements.length < rowCount) rowElements.push(screenLines.appendChild(element('div', {})));
    const news = [];
    for (let row = 0; row < rowCount; ++row) {
      const line = text ? text.rows[row] : '';
      const span = text ? text.highlights.find(h => h.row === row) : undefined;
      const input = Boolean(text) && text.input.row === row;
      const before = shownText ? shownText.rows[row] : '';
      const spanBefore = shownText ? shownText.highlights.find(h => h.row === row) : undefined;
      const inputBefore = Boolean(shownText) && shownText.input.row === row;
      const marked = span ? line.slice(span.first, span.end) : '';
      const changed = line !== before;
      const moved = marked !== (spanBefore ? before.slice(spanBefore.first, spanBefore.end) : '');
      if (!changed && !moved && input === inputBefore) continue;
      showRow(rowElements[row], line, span, input);
      const echo = input && inputBefore;  // a character typed at the prompt
      if (changed && line.trim() !== '' && !echo) news.push(line.trim());
      else if (!changed && moved && marked.trim() !== '') news.push(marked.trim());
    }
    shownText = text;
    if (news.length > 0) announce(news);
  }
  function showRow(row, line, span, input) {
    row.replaceChildren();
    row.classList.toggle('input', input);
    if (input) {
      row.append(element('span', { className: 'visually-hidden' }));
      row.lastChild.append('入力 ', element('span', { lang: 'en', textContent: 'input' }), ': ');
    }
    if (span) {
      row.setAttribute('aria-current', 'true');
      row.append(line.slice(0, span.first), element('mark', { textContent: line.slice(span.first, span.end) }),
                 line.slice(span.end));
    } else {
      row.removeAttribute('aria-current');
      row.append(line);
    }
  }
  // Polite: what a reader is saying is finished first.
  function announce(lines) {
    screenNews.replaceChildren(...lines.map(line => element('p', { textContent: line })));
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

  // F9, a host key, and the key bar's control: fast-forward while held.
  // F11 (fullscreen) and F12 (the developer tools) stay the browser's; the
  // page's own buttons save the picture and go fullscreen.
  function holdFastForward(held) {
    if (current) current.fastForwardHeld = held;
    showFastForward();
  }
  function showFastForward() {
    fastForwardButton.setAttribute('aria-pressed', String(Boolean(current && current.fastForward)));
  }
  document.addEventListener('keyup', event => { if (event.key === 'F9') holdFastForward(false); });
  window.addEventListener('blur', () => holdFastForward(false));  // the release goes elsewhere

  // Keys go to the program while it or the page itself has the focus;
  // at a control, Tab, Enter, Space and the rest do what they do on any
  // page. F9, a key no control uses, fast-forwards wherever no field takes
  // typing.
  function programHasFocus() {
    const active = document.activeElement;
    return !active || active === document.body || active === frame;
  }
  document.addEventListener('keydown', event => {
    if (event.target instanceof HTMLInputElement && event.target.type !== 'checkbox') return;  // the start form
    if (event.key === 'F9') {
      event.preventDefault();
      holdFastForward(true);
      return;
    }
    if (!programHasFocus()) return;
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

  // The key bar is one tab stop; the arrow keys, Home and End move within
  // it (the toolbar pattern), and the last key used keeps the stop.
  function keybarButtons() {
    return [...keybar.querySelectorAll('button')].filter(button => !button.hidden);
  }
  function keepStop(stop) {
    for (const button of keybar.querySelectorAll('button')) button.tabIndex = button === stop ? 0 : -1;
  }
  keepStop(keybarButtons()[0]);
  keybar.addEventListener('keydown', event => {
    const buttons = keybarButtons();
    const at = buttons.indexOf(document.activeElement);
    const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1,
                 Home: 0, End: buttons.length - 1 }[event.key];
    if (at < 0 || to === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const next = buttons[(to + buttons.length) % buttons.length];
    keepStop(next);
    next.focus();
  });
  keybar.addEventListener('focusin', event => { if (event.target instanceof HTMLButtonElement) keepStop(event.target); });

  // Pressed and held, the control fast-forwards until released; a tap (a
  // click) turns it on, or off again, for the rest of the flight.
  const kHoldMilliseconds = 400;
  let holdTimer = null, wasHeld = false;
  fastForwardButton.addEventListener('pointerdown', event => {
    event.preventDefault();  // no focus, no text selection on a long press
    wasHeld = false;
    holdTimer = setTimeout(() => {
      wasHeld = true;
      holdFastForward(true);
    }, kHoldMilliseconds);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
    fastForwardButton.addEventListener(type, () => {
      clearTimeout(holdTimer);
      if (wasHeld) holdFastForward(false);
    });
  }
  fastForwardButton.addEventListener('contextmenu', event => event.preventDefault());  // a long press on touch

  // At the title screen, and wherever the program takes any key, a tap or
  // click on the screen is a key (Return); never at a prompt.
  frame.addEventListener('click', () => {
    if (current && current.anyKey && canvas.dataset.state === 'waiting') send(Uint8Array.of(kReturn));
  });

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
    // A script can set more than maxlength allows: refused, the run goes on.
    const idBytes = encoder.encode(request.userId).length;
    if (idBytes > kMaxUserIdBytes) {
      failureNote.textContent = 'ユーザーIDが長すぎます / the user ID is too long: ' + idBytes + ' bytes, at most ' +
        kMaxUserIdBytes;
      failureNote.hidden = false;
      return;
    }
    frame.focus();
    start(request).catch(failed);
  });

  // perudan-YYYYMMDD-HHMMSS and the extension, from the local clock, as the
  // window's screenshot key names its files.
  function fileName(extension) {
    const now = new Date();
    const two = number => String(number).padStart(2, '0');
    return `perudan-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.${extension}`;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  const actions = {
    restart: () => start(lastStart).catch(failed),
    save: () => canvas.toBlob(blob => download(blob, fileName('png')), 'image/png'),
    data: () => {
      if (current && current.hasTrace) download(new Blob(current.traceParts(), { type: 'text/csv' }), fileName('csv'));
    },
    fullscreen: () => toggleFullscreen(),
    text: () => {
      const shown = textCopy.classList.toggle('shown');
      document.querySelector('[data-action="text"]').setAttribute('aria-pressed', String(shown));
    },
    'fast-forward': () => {
      if (wasHeld) {  // a hold ends with its release
        wasHeld = false;
        return;
      }
      if (!current) return;
      current.fastForwardLatched = !current.fastForwardLatched;
      showFastForward();
    },
  };
  for (const button of document.querySelectorAll('[data-action]')) {
    button.addEventListener('click', () => {
      // A tool used, the keys are the program's again; the key bar's
      // controls keep the focus with the other keys.
      if (!keybar.contains(button) || button === exitFullscreen) frame.focus();
      actions[button.dataset.action]();
    });
  }

  // The screen's size. A whole number of device pixels per screen pixel
  // where that fills the room nearly as well (kWholeShare); otherwise the
  // largest size that fits, drawn as the desktop window does: each pixel
  // blown up to a whole block at least its final size on the view's
  // backing store, which the browser then reduces smoothly, so that only
  // the edges between pixels blend. The 4:3 rows are always drawn so.
  const kWholeShare = 0.875;
  function screenSize(width, height, ratio, tall) {
    const exact = Math.max(Math.min(width * ratio / canvas.width, height * ratio / (canvas.height * tall)), 0.1);
    const whole = Math.floor(exact);
    if (tall === 1 && whole >= 1 && whole >= exact * kWholeShare) {
      return { width: canvas.width * whole / ratio, height: canvas.height * whole / ratio, blockX: 1, blockY: 1, sharp: true };
    }
    const deviceWidth = Math.floor(canvas.width * exact), deviceHeight = Math.floor(canvas.height * tall * exact);
    return {
      width: deviceWidth / ratio, height: deviceHeight / ratio,
      blockX: Math.ceil(deviceWidth / canvas.width), blockY: Math.ceil(deviceHeight / canvas.height), sharp: false,
    };
  }

  // The room is the window (or the display in full screen) less the key bar
  // and the notes, below the screen or beside it, as each gives the larger
  // screen.
  let shown = null;  // the size the view was last given
  let fittedKeys = '';  // the key bar's size that size was fitted to
  function keysSize() {
    const box = keybar.getBoundingClientRect();
    return box.width + ' ' + box.height;
  }
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const tall = aspect.checked ? 1.2 : 1;
    const full = fullscreenElement() === stage || stage.classList.contains('full');
    const roomWidth = full ? stage.clientWidth : document.documentElement.clientWidth;
    const roomHeight = full ? stage.clientHeight : window.innerHeight;
    const style = getComputedStyle(stage);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const gap = parseFloat(style.rowGap) || 0;
    let best = null;
    for (const beside of [false, true]) {
      stage.classList.toggle('beside', beside);
      // Measured without the screen, whose last size would take room.
      frame.style.width = frame.style.height = '0px';
      const keys = keybar.getBoundingClientRect();
      // Beside the keys, the notes wrap to the screen's width.
      if (beside) frame.style.width = roomWidth - padding - gap - keys.width + 'px';
      const said = notes.getBoundingClientRect();
      const size = beside
        ? screenSize(roomWidth - padding - gap - keys.width, roomHeight - padding - gap - said.height, ratio, tall)
        : screenSize(roomWidth - padding, roomHeight - padding - 2 * gap - keys.height - said.height, ratio, tall);
      // Beside, the keys must fit the height too.
      const fits = !beside || keys.height <= roomHeight - padding;
      if (!best || (fits && size.width > best.size.width)) best = { beside, size };
    }
    stage.classList.toggle('beside', best.beside);
    frame.style.width = best.size.width + 'px';
    frame.style.height = best.size.height + 'px';
    view.classList.toggle('sharp', best.size.sharp);
    const backingWidth = canvas.width * best.size.blockX, backingHeight = canvas.height * best.size.blockY;
    if (view.width !== backingWidth || view.height !== backingHeight) {
      view.width = backingWidth;
      view.height = backingHeight;
    }
    shown = best.size;
    fittedKeys = keysSize();
    showOnView(0, 0, canvas.width, canvas.height);
    document.getElementById('layout').classList.add('fitted');
  }

  // The screen's pixels in (x, y, width, height) onto the view, as blocks.
  function showOnView(x, y, width, height) {
    if (!shown) return;
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(canvas, x, y, width, height,
                          x * shown.blockX, y * shown.blockY, width * shown.blockX, height * shown.blockY);
  }

  // Full screen through the Fullscreen API (or its prefixed form); where
  // it is missing or refused, the screen and its keys fill the window
  // instead. Esc stays the program's where the browser lets the page keep
  // it (Keyboard Lock): the exit control and the browser's own gesture
  // (holding Esc) leave.
  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  function showFullscreen() {
    exitFullscreen.hidden = !(fullscreenElement() === stage || stage.classList.contains('full'));
    if (exitFullscreen.hidden && exitFullscreen.tabIndex === 0) keepStop(keybarButtons()[0]);
    // Out of sight behind the full screen, the tools take no focus.
    document.getElementById('side').inert = !exitFullscreen.hidden;
    fit();
  }
  async function toggleFullscreen() {
    if (stage.classList.contains('full')) {
      stage.classList.remove('full');
      showFullscreen();
      return;
    }
    if (fullscreenElement()) {
      await (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    try {
      if (!request || document.fullscreenEnabled === false) throw new Error('no full screen here');
      await request.call(stage);
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    } catch (error) {
      stage.classList.add('full');
      showFullscreen();
    }
  }
  document.addEventListener('fullscreenchange', showFullscreen);
  document.addEventListener('webkitfullscreenchange', showFullscreen);
  window.addEventListener('resize', fit);
  // The keys change their size on their own too, as their fonts arrive.
  if (window.ResizeObserver) {
    new ResizeObserver(() => {
      if (keysSize() !== fittedKeys) fit();
    }).observe(keybar);
  }
  aspect.addEventListener('change', () => {
    frame.focus();
    fit();
  });
  fit();
  frame.focus();

  for (const button of languageButtons) {
    button.addEventListener('click', () => {
      frame.focus();  // a tool used: the keys are the program's again
      if (button.dataset.language === language) return;
      language = button.dataset.language;
      showLanguage();
      start(lastStart).catch(failed);
    });
  }
  showLanguage();

  // For scripts and tests: key bytes in, and whether any wait to be taken.
  window.perudan = {
    send: bytes => send(Uint8Array.from(bytes)),
    pendingInput: () => (current ? current.input.length : 0),
    frames: () => framesShown,
    trace: () => (current ? current.traceParts().map(part => new TextDecoder().decode(part)).join('') : ''),
    memory: () => (current && current.program ? current.program.HEAPU8.length : 0),  // the program's, in bytes
    text: () => (current ? current.text : null),
  };

  start(lastStart).catch(failed);

  // The offline copy, where the browser allows workers (https:// and
  // localhost; not a plain http:// intranet, not a file); elsewhere the
  // page works as it does without one.
  if (!embedded && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
})();
