// The downloads: named from the local clock, saved through a link.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { download, fileName } from '../../src/frontends/web/page/downloads.js';

test('files are named perudan-YYYYMMDD-HHMMSS from the local clock', () => {
  assert.equal(fileName('png', new Date(2027, 0, 4, 9, 5, 7)), 'perudan-20270104-090507.png');
  assert.equal(fileName('csv', new Date(1999, 11, 31, 23, 59, 59)), 'perudan-19991231-235959.csv');
  assert.match(fileName('png'), /^perudan-[0-9]{8}-[0-9]{6}\.png$/);
  assert.equal(fileName('csv', new Date(2027, 0, 4, 9, 5, 7), 'perudan-flights'), 'perudan-flights-20270104-090507.csv');
});

test('a blob is saved through a link to it, which is let go afterwards', async () => {
  const clicked = [];
  const document = { createElement: tag => ({ tag, click() { clicked.push([this.tag, this.download, this.href]); } }) };
  const revoked = [];
  const revoke = URL.revokeObjectURL;
  URL.revokeObjectURL = url => revoked.push(url);
  try {
    download(document, new Blob(['flight,t\n'], { type: 'text/csv' }), 'perudan-20270104-090507.csv');
    assert.equal(clicked.length, 1);
    const [tag, name, href] = clicked[0];
    assert.deepEqual([tag, name], ['a', 'perudan-20270104-090507.csv']);
    assert.match(href, /^blob:/);
    assert.deepEqual(revoked, [], 'let go before the browser took it');
    await new Promise(resolve => setTimeout(resolve, 0));
    assert.deepEqual(revoked, [href]);
  } finally {
    URL.revokeObjectURL = revoke;
  }
});
