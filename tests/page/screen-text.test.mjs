// The text mirror: the rows drawn again and what screen readers hear.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { textChanges } from '../../src/frontends/web/page/screen-text.js';

const text = (rows, highlights = [], inputRow = -1) => ({ rows, highlights, input: { row: inputRow } });
const menu = text(['初速度  投射角', ''], [{ row: 0, first: 0, end: 3 }]);

test('readers hear the rows that changed and a highlight that moved, never an echo of typing', () => {
  const cases = [  // what happened, the text before, after, the rows drawn again, the news
    ['the first screen', null, text(['  ペルダン  ', '', 'Press a key']), [0, 2], ['ペルダン', 'Press a key']],
    ['nothing changed', menu, menu, [], []],
    ['the highlight moved along its row', menu, text(menu.rows, [{ row: 0, first: 5, end: 8 }]), [0], ['投射角']],
    ['the highlight moved to another row', text(['A', 'B'], [{ row: 0, first: 0, end: 1 }]),
     text(['A', 'B'], [{ row: 1, first: 0, end: 1 }]), [0, 1], ['B']],
    ['a prompt appears', text(['speed', '']), text(['speed', '初速度? '], [], 1), [1], ['初速度?']],
    ['a character typed at the prompt', text(['', '初速度? 8'], [], 1), text(['', '初速度? 80'], [], 1), [1], []],
    ['the prompt taken: the row is no more the input', text(['', '初速度? 80'], [], 1), text(['', '初速度? 80']),
     [1], []],
    ['a row blanked', text(['Result', 'x']), text(['      ', 'x']), [0], []],
    ['the screen gone (a new run)', menu, null, [0], []],
  ];
  for (const [name, before, after, drawn, news] of cases) {
    const changes = textChanges(before, after, (after || before).rows.length);  // the rows the copy has
    assert.deepEqual(changes.rows.map(row => row.row), drawn, name + ': rows drawn');
    assert.deepEqual(changes.news, news, name + ': news');
  }
});

test('a row drawn again carries its line, its highlight and whether typing goes there', () => {
  const { rows } = textChanges(null, text(['a', 'Speed? 8'], [{ row: 0, first: 0, end: 1 }], 1), 2);
  assert.deepEqual(rows, [{ row: 0, line: 'a', span: { row: 0, first: 0, end: 1 }, input: false },
                          { row: 1, line: 'Speed? 8', span: undefined, input: true }]);
});
