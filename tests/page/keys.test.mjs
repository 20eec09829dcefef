// The key mapping: which keys reach the program, and as which bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { keyBytes, takeInput, toolbarMove } from '../../src/frontends/web/page/keys.js';

const key = (key, more = {}) => ({ key, ctrlKey: false, altKey: false, metaKey: false, isComposing: false, ...more });
const utf8 = text => [...new TextEncoder().encode(text)];

test('keys reach the program as the bytes the console takes', () => {
  const cases = [  // what is pressed, the event, the bytes (null: the browser's)
    ['a letter', key('x'), [0x78]],
    ['Shift and a letter', key('X', { shiftKey: true }), [0x58]],
    ['Space', key(' '), [0x20]],
    ['Enter', key('Enter'), [13]],
    ['Escape', key('Escape'), [27]],
    ['Backspace', key('Backspace'), [8]],
    ['Ctrl+C: the break', key('c', { ctrlKey: true }), [3]],
    ['Ctrl+Shift+C: the break too', key('C', { ctrlKey: true, shiftKey: true }), [3]],
    ['Ctrl and another key', key('a', { ctrlKey: true }), null],
    ['Ctrl+Enter', key('Enter', { ctrlKey: true }), null],
    ['Meta+C (a copy on a Mac)', key('c', { metaKey: true }), null],
    ['Ctrl+Meta+C', key('c', { ctrlKey: true, metaKey: true }), null],
    ['Alt and a letter', key('x', { altKey: true }), [0x78]],
    // AltGr is Ctrl with Alt to the browser on many layouts.
    ['AltGr+Q on a German layout: @', key('@', { ctrlKey: true, altKey: true }), utf8('@')],
    ['AltGr+E: €', key('€', { ctrlKey: true, altKey: true }), utf8('€')],
    ['AltGr+L on a Polish layout: ł', key('ł', { ctrlKey: true, altKey: true }), utf8('ł')],
    ['AltGr+C where it types c', key('c', { ctrlKey: true, altKey: true }), [0x63]],
    ['AltGr and a key that types nothing', key('ArrowUp', { ctrlKey: true, altKey: true }), null],
    ['keypad digit with Num Lock', key('7', { code: 'Numpad7' }), [0x37]],
    ['keypad +', key('+', { code: 'NumpadAdd' }), [0x2B]],
    ['keypad Enter', key('Enter', { code: 'NumpadEnter' }), [13]],
    ['keypad decimal on a German layout', key(',', { code: 'NumpadDecimal' }), [0x2C]],
    ['keypad 7 without Num Lock', key('Home', { code: 'Numpad7' }), null],
    ['a kana', key('ア'), utf8('ア')],
    ['a character beyond the BMP', key('😀'), [0xF0, 0x9F, 0x98, 0x80]],
    ['during composition', key('あ', { isComposing: true }), null],
    ['Tab', key('Tab'), null],
    ['F9', key('F9'), null],
    ['a dead key', key('Dead'), null],
    ['Shift alone', key('Shift', { shiftKey: true }), null],
  ];
  for (const [name, event, bytes] of cases) {
    const got = keyBytes(event);
    assert.deepEqual(got === null ? null : [...got], bytes, name);
  }
});

test('queued keys go into the program\'s buffer whole, and a piece too large in parts cut between characters', () => {
  const pieces = (...texts) => texts.map(text => new TextEncoder().encode(text));
  const cases = [  // the queue, the buffer's size, what the buffer gets, what stays queued
    ['all fit', pieces('x', ' ', '\r'), 8, 'x \r', ['']],
    ['the next piece waits for the next read', pieces('ab', 'アイ'), 4, 'ab', ['アイ']],
    ['a piece larger than the buffer: cut before a character', pieces('aアイ'), 3, 'a', ['アイ']],
    ['cut where a character ends', pieces('アイウ'), 6, 'アイ', ['ウ']],
    ['cut inside a four-byte character', pieces('ab😀'), 4, 'ab', ['😀']],
    ['nothing queued', [], 4, '', ['']],
  ];
  const decoder = new TextDecoder();
  for (const [name, queue, size, taken, left] of cases) {
    const view = new Uint8Array(size);
    const count = takeInput(queue, view);
    assert.equal(decoder.decode(view.subarray(0, count)), taken, name);
    assert.deepEqual(queue.length ? queue.map(bytes => decoder.decode(bytes)) : [''], left, name);
  }
});

test('the arrow keys, Home and End move within the key bar, round its ends', () => {
  const cases = [  // key, from, of, to (null: not a move)
    [key('ArrowRight'), 0, 5, 1], [key('ArrowDown'), 4, 5, 0], [key('ArrowLeft'), 0, 5, 4], [key('ArrowUp'), 2, 5, 1],
    [key('Home'), 3, 5, 0], [key('End'), 1, 5, 4],
    [key('ArrowRight', { altKey: true }), 0, 5, null], [key('ArrowRight', { ctrlKey: true }), 0, 5, null],
    [key('Home', { metaKey: true }), 3, 5, null],
    [key('Enter'), 0, 5, null], [key('ArrowRight'), -1, 5, null],  // the focus elsewhere
  ];
  for (const [event, at, count, to] of cases) assert.equal(toolbarMove(event, at, count), to, `${event.key} from ${at}`);
});
