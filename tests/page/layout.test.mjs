// The layout fit: the screen's size for a room, and the key bar's place.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { arrange, screenSize } from '../../src/frontends/web/page/layout.js';

const screen = { width: 640, height: 400 };

test('the screen is a whole number of device pixels a pixel where that nearly fills the room, else blocks', () => {
  const cases = [  // room width, height, device pixels per CSS pixel, rows' height; the size expected
    [1280, 800, 1, 1, { width: 1280, height: 800, blockX: 1, blockY: 1, sharp: true }],
    // Twice fills seven eighths of it or more.
    [1300, 810, 1, 1, { width: 1280, height: 800, blockX: 1, blockY: 1, sharp: true }],
    [640, 400, 2, 1, { width: 640, height: 400, blockX: 1, blockY: 1, sharp: true }],
    // Once would leave too much room: blocks of 2, reduced.
    [1100, 700, 1, 1, { width: 1100, height: 687, blockX: 2, blockY: 2, sharp: false }],
    // A portrait phone at 3 device pixels: the width decides.
    [390, 844, 3, 1, { width: 1170 / 3, height: 731 / 3, blockX: 2, blockY: 2, sharp: false }],
    // 4:3 rows are never sharp, even at a whole number.
    [1280, 960, 1, 1.2, { width: 1280, height: 960, blockX: 2, blockY: 3, sharp: false }],
    // No room at all: a tenth, never nothing.
    [10, 10, 1, 1, { width: 64, height: 40, blockX: 1, blockY: 1, sharp: false }],
  ];
  for (const [width, height, ratio, tall, expected] of cases) {
    const size = screenSize(width, height, ratio, tall, screen);
    assert.deepEqual(size, expected, `${width} x ${height} at ${ratio}, rows ${tall}`);
    // It fits; blocks are at least its final size in device pixels.
    assert.ok(size.width <= Math.max(width, 64) && size.height <= Math.max(height, 40), `${width} x ${height}: fits`);
    if (!size.sharp) assert.ok(size.blockX * 640 >= size.width * ratio && size.blockY * 400 >= size.height * ratio);
  }
});

test('the key bar takes the arrangement that gives the larger screen, the keypad where that is as large', () => {
  const room = (width, height, ratio = 3) => ({ width, height, padding: 16, gap: 8, ratio, tall: 1 });
  const bar = besideHeight => ({ beside, wide }) => ({
    keys: beside ? { width: 220, height: besideHeight } : wide ? { width: 600, height: 120 } : { width: 400, height: 220 },
    said: { height: 20 },
  });
  const name = best => best.beside ? 'beside' : best.wide ? 'wide' : 'keypad';
  const all = ['keypad', 'beside', 'wide'], notWide = ['keypad', 'beside'];
  const cases = [  // the room, the key bar's height beside, the arrangements measured, the one taken, the screen's width
    ['landscape phone', room(844, 390), 370, all, 'beside', 1660 / 3],
    // Narrow: the keys are reached by scrolling, so never six wide.
    ['portrait phone', room(390, 844), 370, notWide, 'keypad', 374],
    ['landscape phone, keys too tall to stand beside', room(844, 390), 380, all, 'wide', 1046 / 3],
    // Four rows of keys would take the screen's height.
    ['tablet', room(1024, 768, 2), 370, all, 'wide', 1907 / 2],
    // As large either way: the keypad.
    ['portrait tablet', room(768, 1024, 2), 370, all, 'keypad', 752],
    // 400 % zoom: the screen takes the width; the keys are reached by scrolling.
    ['1280 x 1024 at 400 %', room(320, 256, 4), 370, notWide, 'keypad', 304],
  ];
  for (const [title, space, height, measured, taken, width] of cases) {
    const laid = [];
    const best = arrange(space, arrangement => { laid.push(name(arrangement)); return bar(height)(arrangement); }, screen);
    assert.deepEqual(laid, measured, `${title}: the arrangements measured`);
    assert.equal(name(best), taken, title);
    assert.ok(Math.abs(best.size.width - width) < 1e-9, `${title}: ${best.size.width} against ${width}`);
  }
});
