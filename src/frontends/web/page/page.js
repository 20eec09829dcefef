// The page around the program: it starts a run of perudan.wasm for each
// start or restart, gives it the keys, puts its screen on the canvas and
// wakes it at its times. The program runs only when it has something to
// do: while it waits for a key it is suspended and no timer is set.
import { download, fileName } from './downloads.js';
import { flightRows, showFlights } from './flights.js';
import { probePanel, screenPoint, probeValues } from './probe.js';
import { settingsFromQuery, settingsInWords, settingsLink, shareLink } from './settings.js';
import { fullscreen } from './fullscreen.js';
import { kReturn, keyBytes, takeInput, toolbarMove } from './keys.js';
import { languageButtons, languageFromQuery, languageSwitch, noteIn, pageInLanguage, queryWithLanguage } from './language.js';
import { kLanguages } from './languages.js';
import { pageLayout } from './layout.js';
import { LoadError, RunFailure, compileProgram, failureText, keepOffline, policyRefusals } from './offline.js';
import { kWords, screenText } from './screen-text.js';

const kMaxPace = 100000;  // as --pace
// As one word of a Linux command line (MAX_ARG_STRLEN); the program's
// memory holds several copies of it.
const kMaxUserIdBytes = 131072;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const frame = document.getElementById('frame');
const hint = document.getElementById('hint');
const loading = document.getElementById('loading');
const fastForwardButton = document.querySelector('[data-action="fast-forward"]');
const pauseButton = document.querySelector('[data-action="pause"]');
const saveFlights = document.querySelector('[data-action="flights"]');
const shareButton = document.querySelector('[data-action="share-link"]');
const flightsBody = document.querySelector('#flights tbody');
const settingsNote = document.getElementById('settings-note');
const printSettings = document.getElementById('print-settings');
const view = document.getElementById('view');
const exitFullscreen = document.getElementById('exit-fullscreen');
const endedNote = document.getElementById('ended');
const failureNote = document.getElementById('failure');
const keptNote = document.getElementById('kept');
const keybar = document.getElementById('keybar');
const saveData = document.querySelector('[data-action="data"]');
const stage = document.getElementById('stage');
const userIdField = document.getElementById('user-id');
const passwordField = document.getElementById('password');
const screenLines = document.getElementById('screen-lines');
const screenNews = document.getElementById('screen-news');
const textCopy = document.getElementById('text-copy');
const screenNow = document.getElementById('screen-now');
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
let language = languageFromQuery(location.search, kLanguages);

const fullScreen = fullscreen({
  document, navigator, stage, exit: exitFullscreen, side: document.getElementById('side'),
  changed: () => {
    if (exitFullscreen.hidden && exitFullscreen.tabIndex === 0) keepStop(keybarButtons()[0]);
    layout.fit();
  },
});
const layout = pageLayout({
  canvas, view: document.getElementById('view'), frame, keybar, notes: document.getElementById('notes'), stage,
  aspect: document.getElementById('aspect'), layout: document.getElementById('layout'), full: fullScreen.full,
}, window);
const screenCopy = screenText(screenLines, screenNews, element);
const sharing = shareLink({ output: document.getElementById('share'), clipboard: navigator.clipboard });

// The probe marks its ball on the view, drawn over it; the view shown
// afresh from the screen takes the mark away.
const probe = probePanel({
  panel: document.getElementById('probe'), lines: document.getElementById('probe-lines'),
  news: document.getElementById('probe-news'), language: () => language,
  find: (x, y, index) => (current && current.program
    ? probeValues(current.program.UTF8ToString(current.program._perudan_web_probe(x, y, index)))
    : null),
  mark: box => {
    layout.showOnView(0, 0, canvas.width, canvas.height);
    const context2d = view.getContext('2d');
    const sx = view.width / canvas.width, sy = view.height / canvas.height;
    const cx = (box.x0 + box.x1 + 1) / 2 * sx, cy = (box.y0 + box.y1 + 1) / 2 * sy;
    context2d.lineWidth = Math.max(2, sx);
    context2d.strokeStyle = '#ff40ff';
    context2d.beginPath();
    context2d.ellipse(cx, cy, 7 * sx, 7 * sy, 0, 0, 2 * Math.PI);
    context2d.stroke();
  },
  unmark: () => layout.showOnView(0, 0, canvas.width, canvas.height),
});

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
    this.hostKeys = '';  // F8 ('P') and F7 ('S') not yet taken by the program
    this.paused = false;
    this.hasFlights = false;
    this.settings = '';  // as the Result screen last showed them, in the address's form
  }
  // F8 and F7, which wake a held flight.
  hostKey(key) {
    if (this.detached) return;
    this.hostKeys += key;
    const wake = this.wake;
    this.wake = null;
    if (wake) wake();
  }
  takeHostKeys() {
    const keys = this.hostKeys;
    this.hostKeys = '';
    return keys;
  }
  setPaused(paused) {
    if (this.detached) return;
    this.paused = paused;
    if (paused) canvas.dataset.paused = 'true';
    else delete canvas.dataset.paused;
    pauseButton.setAttribute('aria-pressed', String(paused));
  }
  flightsGrew() {
    if (this.detached) return;
    this.hasFlights = showFlights(flightsBody, flightRows(this.flightsText()), element);
    saveFlights.disabled = !this.hasFlights;
  }
  flightsText() {
    return this.program ? this.program.UTF8ToString(this.program._perudan_web_flights_csv()) : '';
  }
  settingsShown() {
    if (this.detached) return;
    this.settings = this.program.UTF8ToString(this.program._perudan_web_settings());
    shareButton.disabled = this.settings === '';
    printSettings.textContent = settingsInWords(this.settings, language);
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
  takeInput(view) {
    return takeInput(this.input, view);
  }
  waitForInput() {
    if (this.input.length > 0 || this.hostKeys !== '') return Promise.resolve();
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
    layout.showOnView(x, y, width, height, pixels);
    // Counted, not written into the page: a change of the document at
    // every frame would cost the browser more than the frame itself.
    ++framesShown;
    if (!loading.hidden) loading.hidden = true;
    probe.remark();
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
    expecting(screenCopy.show(this.text, this.anyKey, kWords[language]));
  }
  // The flight log: a flight begins, or it has ended.
  flight(begun) {
    if (this.detached) return;
    screenCopy.flight(begun, kWords[language]);
    if (begun) expecting('flight');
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
let framesShown = 0;  // puts on the canvas, of every run

// "Save data" keeps the newest flights: the note says how many, and how
// many older ones are gone.
function showKept(kept, dropped) {
  const wasHidden = keptNote.hidden;
  keptNote.replaceChildren(
    `保存データは最新の ${kept} 回の飛行です（古い ${dropped} 回は削除）。`,
    element('span', { lang: 'en', textContent: `Save data keeps the newest ${kept} flights; ${dropped} older ` +
                      (dropped === 1 ? 'one was' : 'ones were') + ' dropped to stay within memory.' }));
  keptNote.hidden = false;
  if (wasHidden) layout.fit();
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

// The program inside the single-file page, in base64; none in the folder.
const embedded = document.getElementById('perudan-program');
const refusal = policyRefusals(document);

function failed(error) {
  setTimeout(() => {
    loading.hidden = true;
    failureNote.textContent = failureText(error, {
      fromFile: location.protocol === 'file:' && !embedded ? failureNote.dataset.fromFile : null,
      refusal: refusal(), embedded: Boolean(embedded),
    });
    failureNote.hidden = false;
    hint.hidden = true;
    canvas.dataset.state = 'failed';
    layout.fit();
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

// What the screen expects now, said with its name when it takes the
// focus: a kind of screenKind's, 'flight', or null (none yet). Changed
// only while the screen has not the focus: a reader would say the change
// over the screen's own announcement.
let expected = null;
function expecting(kind) {
  expected = kind;
  if (document.activeElement !== frame) describeScreen();
}
function describeScreen() {
  const words = kWords[language];
  const now = expected ? words.expects[expected] : '';
  screenNow.textContent = words.screen + (now ? words.stop + now : '');
  screenNow.lang = language;
}
frame.addEventListener('blur', describeScreen);

async function start(request) {
  lastStart = request;
  if (current) current.detach();
  const run = new Run();
  current = run;
  endedNote.hidden = true;
  hint.hidden = false;
  failureNote.hidden = true;
  screenCopy.show(null);
  expecting(null);
  // The screen's text is in the language the run speaks.
  screenLines.lang = screenNews.lang = language;
  saveData.disabled = true;
  keptNote.hidden = true;
  saveFlights.disabled = shareButton.disabled = true;
  flightsBody.replaceChildren();
  printSettings.textContent = '';
  probe.close();
  pauseButton.setAttribute('aria-pressed', 'false');
  delete canvas.dataset.paused;
  delete canvas.dataset.status;
  canvas.dataset.state = 'running';
  compiled = compiled || await compileProgram({
    embedded: embedded ? embedded.textContent : null, fetch: (...how) => fetch(...how), caches: window.caches,
  });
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
  // The settings the address chose; one the program would not take is
  // said, and the default stays.
  const refused = [];
  for (const [parameter, setting, value] of settingsFromQuery(location.search)) {
    const accepted = program.ccall('perudan_web_start_setting', 'string', ['string', 'string'], [setting, value]);
    if (accepted) refused.push(`${parameter}=${value}: ${accepted}`);
  }
  settingsNote.textContent = refused.length
    ? '使えない設定は既定値にしました / not taken, the default is used: ' + refused.join('; ') : '';
  settingsNote.hidden = refused.length === 0;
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
  screenCopy.add(noteIn(endedNote, language).textContent.trim());
  layout.fit();
}

function send(bytes) {
  if (current) current.send(bytes);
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
  if (event.key === 'F8' || event.key === 'F7') {
    event.preventDefault();
    if (current) current.hostKey(event.key === 'F8' ? 'P' : 'S');
    return;
  }
  // Esc closes the probe first; it reaches the program only once closed.
  if (event.key === 'Escape' && probe.open()) {
    event.preventDefault();
    probe.close();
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

// The key bar is one tab stop; the last key used keeps the stop.
function keybarButtons() {
  return [...keybar.querySelectorAll('button')].filter(button => !button.hidden);
}
function keepStop(stop) {
  for (const button of keybar.querySelectorAll('button')) button.tabIndex = button === stop ? 0 : -1;
}
keepStop(keybarButtons()[0]);
keybar.addEventListener('keydown', event => {
  const buttons = keybarButtons();
  const to = toolbarMove(event, buttons.indexOf(document.activeElement), buttons.length);
  if (to === null) return;
  event.preventDefault();
  keepStop(buttons[to]);
  buttons[to].focus();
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
// Elsewhere a tap on a ball of the trail opens the probe, and a tap away
// from the trail closes it.
frame.addEventListener('click', event => {
  if (current && current.anyKey && canvas.dataset.state === 'waiting') {
    send(Uint8Array.of(kReturn));
    return;
  }
  if (canvas.dataset.state === 'ended') return;  // the farewell has no trail
  const point = screenPoint(event.clientX, event.clientY, view.getBoundingClientRect());
  probe.tap(point.x, point.y);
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

const actions = {
  restart: () => start(lastStart).catch(failed),
  save: () => canvas.toBlob(blob => download(document, blob, fileName('png')), 'image/png'),
  data: () => {
    if (current && current.hasTrace) {
      download(document, new Blob(current.traceParts(), { type: 'text/csv' }), fileName('csv'));
    }
  },
  flights: () => {
    if (current && current.hasFlights) {
      download(document, new Blob([current.flightsText()], { type: 'text/csv' }), fileName('csv', new Date(), 'perudan-flights'));
    }
  },
  'share-link': () => {
    if (current && current.settings) sharing.share(settingsLink(location.href, current.settings, language, paceText));
  },
  pause: () => { if (current) current.hostKey('P'); },
  step: () => { if (current) current.hostKey('S'); },
  fullscreen: () => fullScreen.toggle(),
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

document.getElementById('aspect').addEventListener('change', () => {
  frame.focus();
  layout.fit();
});
pageInLanguage(document, language);
layout.fit();
describeScreen();
frame.focus();

const switchButtons = languageButtons(document, document.getElementById('language'), kLanguages);
// A tool used: the keys are the program's again.
for (const button of switchButtons) button.addEventListener('click', () => frame.focus());
languageSwitch(switchButtons, language, chosen => {
  language = chosen;
  history.replaceState(history.state, '', location.pathname + queryWithLanguage(location.search, chosen, kLanguages) +
                       location.hash);
  pageInLanguage(document, language);
  describeScreen();
  start(lastStart).catch(failed);
});

// For scripts and tests: key bytes in, and whether any wait to be taken.
window.perudan = {
  send: bytes => send(Uint8Array.from(bytes)),
  pendingInput: () => (current ? current.input.length : 0),
  frames: () => framesShown,
  trace: () => (current ? current.traceParts().map(part => new TextDecoder().decode(part)).join('') : ''),
  memory: () => (current && current.program ? current.program.HEAPU8.length : 0),  // the program's, in bytes
  flights: () => (current ? current.flightsText() : ''),
  text: () => (current ? current.text : null),
};

start(lastStart).catch(failed);
// The printed page's date.
document.getElementById('print-date').textContent = new Date().toLocaleString(document.documentElement.lang);

if (!embedded) keepOffline(navigator);
