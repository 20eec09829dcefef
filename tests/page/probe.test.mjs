// The probe: the program's answer as values, their lines, and where a
// click lands on the screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { probeLines, probeValues, screenPoint } from '../../src/frontends/web/page/probe.js';

const kAnswer = '1,47,2,1,0.200000,5.000002,8.464253,25.000010,41.341267,48.312534,22,279,26,283';

test('the answer as values; none for an empty one', () => {
  assert.equal(probeValues(''), null);
  assert.deepEqual(probeValues(kAnswer), {
    index: 1, count: 47, row: 2, flight: 1, t: '0.200000', x: '5.000002', y: '8.464253', vx: '25.000010',
    vy: '41.341267', v: '48.312534', box: { x0: 22, y0: 279, x1: 26, y1: 283 },
  });
});

test('the lines say the values as the readout printed them, and the trace row', () => {
  assert.deepEqual(probeLines(probeValues(kAnswer), 'en'), [
    'time t = 0.200000 s', 'position x = 5.000002 m, y = 8.464253 m',
    'speed vx = 25.000010 m/s, vy = 41.341267 m/s, v = 48.312534 m/s', 'flight 1, trace row 2 (ball 2 / 47)']);
  assert.match(probeLines(probeValues(kAnswer), 'ja')[3], /^飛行 1, データの行 2/);
});

test('a click on the view, at any size, is a point of the 640 x 400 screen', () => {
  assert.deepEqual(screenPoint(69 + 1127 / 2, 8 + 704 / 4, { left: 69, top: 8, width: 1127, height: 704 }), { x: 320, y: 100 });
  assert.deepEqual(screenPoint(10, 20, { left: 10, top: 20, width: 320, height: 200 }), { x: 0, y: 0 });
});
