// The settings in the address, the link back to them and their words.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settingsFromQuery, settingsInWords, settingsLink, shareLink } from '../../src/frontends/web/page/settings.js';

test('the address gives the settings by the program\'s names, in one order', () => {
  assert.deepEqual(settingsFromQuery('?lang=en&centre=lower&speed=40&interval=0.2&angle=45&pace=real'), [
    ['speed', 'speed', '40'], ['angle', 'angle', '45'], ['interval', 'interval', '0.2'],
    ['centre', 'centre-line', 'lower'],
  ]);
  assert.deepEqual(settingsFromQuery('?speed=&x=1'), [['speed', 'speed', '']]);
  assert.deepEqual(settingsFromQuery(''), []);
});

test('the link holds the settings, the language and the pace, and the rest of the address', () => {
  assert.equal(settingsLink('https://school.example/p/index.html?speed=10&x=1#top', 'speed=80&angle=30&interval=0.22&centre=lower',
                            'ja', null),
               'https://school.example/p/index.html?x=1&speed=80&angle=30&interval=0.22&centre=lower&lang=ja');
  assert.equal(settingsLink('file:///home/t/perudan.html', 'speed=40&angle=45&interval=high&centre=upper', 'en', 'real'),
               'file:///home/t/perudan.html?speed=40&angle=45&interval=high&centre=upper&lang=en&pace=real');
});

test('the printed settings in words, in either language', () => {
  assert.equal(settingsInWords('speed=40&angle=45&interval=0.21&centre=lower', 'en'),
               'launch angle 45°, initial speed 40 m/s, drawing interval 0.21 s, centre line lower');
  assert.equal(settingsInWords('speed=50&angle=60&interval=slow&centre=middle', 'ja'),
               '投射角 60°, 初速度 50 m/s, 描写間隔 連続 Slow, 中央線 中段');
  assert.equal(settingsInWords('', 'en'), '');
});

test('the link is shown in any case, and copied where the clipboard allows', async () => {
  const output = () => {
    const anchor = {}, status = {};
    return { hidden: true, anchor, status, querySelector: css => (css === 'a' ? anchor : status) };
  };
  const copied = [];
  const allowed = output();
  await shareLink({ output: allowed, clipboard: { writeText: async text => copied.push(text) } }).share('https://x/?speed=1');
  assert.deepEqual([allowed.hidden, allowed.anchor.href, allowed.anchor.textContent, copied],
                   [false, 'https://x/?speed=1', 'https://x/?speed=1', ['https://x/?speed=1']]);
  assert.match(allowed.status.textContent, /copied/);
  const refused = output();
  await shareLink({ output: refused, clipboard: { writeText: async () => { throw new Error('denied'); } } }).share('https://x/');
  assert.equal(refused.anchor.href, 'https://x/');
  assert.match(refused.status.textContent, /select the link/);
  const none = output();
  await shareLink({ output: none, clipboard: undefined }).share('https://x/');
  assert.match(none.status.textContent, /select the link/);
});
