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
  const body = {
    children: [],
    append(...rows) { this.children.push(...rows); },
    replaceChildren(...rows) { this.children = rows; },
  };
  const cells = () => body.children.map(tr => tr.children.map(td => td.textContent));
  const [first, second] = flightRows(kCsv);
  assert.equal(showFlights(body, [first], element), true);
  const firstRow = body.children[0];
  // A flight more: the row shown stays, the new one follows.
  assert.equal(showFlights(body, [first, second], element), true);
  assert.equal(body.children[0], firstRow);
  assert.deepEqual(cells(), [
    ['1', '60.000000', '50.000000', '0.200000 s', '4.418496', '95.663239', '8.836992', '220.924896'],
    ['2', '45.000000', '30.000000', '連続 High', '2.164612', '22.959175', '4.329225', '91.836739'],
  ]);
  // Another run, its first flight as before, its second not: the first row
  // stays, the second is made anew.
  const other = [['1', ...first.slice(1)], ['2', '30.000000', ...second.slice(2)]];
  showFlights(body, other, element);
  assert.equal(body.children[0], firstRow);
  assert.deepEqual(cells().map(row => row[1]), ['60.000000', '30.000000']);
  showFlights(body, [second], element);
  assert.deepEqual(cells().map(row => row[0]), ['2']);
  assert.equal(showFlights(body, [], element), false);
  assert.deepEqual(body.children, []);
});
