// The flights table: the program's CSV as rows and cells.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { flightRows, intervalText, showFlights } from '../../src/frontends/web/page/flights.js';

const kCsv = 'flight,angle,speed,interval,top_t,top_y,zero_t,zero_x\n' +
  '1,60.000000,50.000000,0.200000,4.418496,95.663239,8.836992,220.924896\n' +
  '2,45.000000,30.000000,high,2.164612,22.959175,4.329225,91.836739\n';

test('the rows after the header, each its fields', () => {
  assert.deepEqual(flightRows(kCsv).map(row => row[3]), ['0.200000', 'high']);
  assert.deepEqual(flightRows('flight,angle,speed,interval,top_t,top_y,zero_t,zero_x\n'), []);
  assert.deepEqual(flightRows(''), []);
});

test('the interval as the settings block shows it', () => {
  assert.equal(intervalText('0.210000'), '0.210000 s');
  assert.equal(intervalText('slow'), '連続 Slow');
});

test('the table\'s body gets one row of eight cells per flight', () => {
  const element = (tag, properties) => ({ tag, children: [], append(child) { this.children.push(child); }, ...properties });
  const body = { replaceChildren(...rows) { this.rows = rows; } };
  assert.equal(showFlights(body, flightRows(kCsv), element), true);
  assert.deepEqual(body.rows.map(tr => tr.children.map(td => td.textContent)), [
    ['1', '60.000000', '50.000000', '0.200000 s', '4.418496', '95.663239', '8.836992', '220.924896'],
    ['2', '45.000000', '30.000000', '連続 High', '2.164612', '22.959175', '4.329225', '91.836739'],
  ]);
  assert.equal(showFlights(body, [], element), false);
});
