// Full screen: the Fullscreen API where there is one, else the window
// filled; the exit control shown and the tools out of reach meanwhile.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fullscreen } from '../../src/frontends/web/page/fullscreen.js';

// A document whose stage can go full screen (api) or not; its events fired by hand.
function page(api) {
  const listeners = {};
  const document = {
    fullscreenElement: null,
    addEventListener: (type, listener) => { listeners[type] = listener; },
    exitFullscreen: async () => { document.fullscreenElement = null; listeners.fullscreenchange(); },
  };
  const classes = new Set();
  const stage = {
    classList: { contains: name => classes.has(name), add: name => classes.add(name), remove: name => classes.delete(name) },
    requestFullscreen: api ? async () => { document.fullscreenElement = stage; listeners.fullscreenchange(); } : undefined,
  };
  const locked = [];
  const navigator = { keyboard: { lock: async keys => { locked.push(...keys); } } };
  const exit = { hidden: true }, side = { inert: false };
  let changes = 0;
  const screen = fullscreen({ document, navigator, stage, exit, side, changed: () => ++changes });
  return { screen, exit, side, locked, shown: () => [screen.full(), exit.hidden, side.inert, changes] };
}

test('full screen and back, with the Fullscreen API and without', async () => {
  for (const api of [true, false]) {
    const { screen, shown, locked } = page(api);
    await screen.toggle();
    assert.deepEqual(shown(), [true, false, true, 1], `api ${api}: full`);
    assert.deepEqual(locked, api ? ['Escape'] : [], `api ${api}: Esc kept for the program`);
    await screen.toggle();
    assert.deepEqual(shown(), [false, true, false, 2], `api ${api}: back`);
  }
});
