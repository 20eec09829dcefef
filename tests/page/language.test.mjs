// The language choice: from the address, and by the switch, for any list
// of languages the program has (the page gets its list from the build).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { languageButtons, languageFromQuery, languageSwitch, queryWithLanguage } from '../../src/frontends/web/page/language.js';

const kTwo = [{ code: 'ja', name: '日本語' }, { code: 'en', name: 'English' }];
const kThree = [...kTwo, { code: 'xx', name: 'Xxxx' }];

test('?lang= names a language of the list; anything else is the first', () => {
  const cases = [[kTwo, '?lang=en', 'en'], [kTwo, '?lang=ja', 'ja'], [kTwo, '', 'ja'], [kTwo, '?pace=0&lang=en', 'en'],
                 [kTwo, '?lang=EN', 'ja'], [kTwo, '?lang=xx', 'ja'], [kTwo, '?lang=', 'ja'],
                 [kTwo, '?lang=en&lang=ja', 'en'], [kThree, '?lang=xx', 'xx'], [kThree, '?lang=fr', 'ja']];
  for (const [languages, query, language] of cases)
    assert.equal(languageFromQuery(query, languages), language, `${languages.length}: ${query}`);
});

test('the address keeps the language chosen, and the rest of its query', () => {
  const cases = [['', 'en', '?lang=en'], ['?pace=0', 'en', '?pace=0&lang=en'], ['?lang=en&pace=0', 'ja', '?pace=0'],
                 ['?lang=en', 'ja', ''], ['?speed=40&lang=ja', 'en', '?speed=40&lang=en'], ['?lang=en', 'xx', '?lang=xx']];
  for (const [search, language, query] of cases) assert.equal(queryWithLanguage(search, language, kThree), query, search);
  // What it gives reads back as the language chosen.
  for (const [search, language] of cases) assert.equal(languageFromQuery(queryWithLanguage(search, language, kThree), kThree), language);
});

// Just enough of the DOM for the switch.
class FakeElement {
  constructor() { this.children = []; this.dataset = {}; this.attributes = {}; this.listeners = []; }
  append(child) { this.children.push(child); }
  setAttribute(name, value) { this.attributes[name] = value; }
  addEventListener(type, listener) { this.listeners.push(listener); }
  click() { for (const listener of this.listeners) listener(); }
}
const fakeDocument = { createElement: tag => Object.assign(new FakeElement(), { tag }) };

test('the switch has a button for each language of the list, in its order, named in its own language', () => {
  const group = new FakeElement();
  const buttons = languageButtons(fakeDocument, group, kThree);
  assert.deepEqual(buttons.map(b => [b.tag, b.type, b.dataset.language, b.lang, b.textContent]),
                   [['button', 'button', 'ja', 'ja', '日本語'], ['button', 'button', 'en', 'en', 'English'],
                    ['button', 'button', 'xx', 'xx', 'Xxxx']]);
  // Apart as buttons written one a line in the markup are.
  assert.deepEqual(group.children, [buttons[0], ' ', buttons[1], ' ', buttons[2]]);
});

test('a click on another language chooses it and shows it pressed; on the one chosen, nothing', () => {
  const buttons = languageButtons(fakeDocument, new FakeElement(), kTwo);
  const pressed = () => buttons.map(button => button.attributes['aria-pressed']);
  const chosen = [];
  languageSwitch(buttons, 'ja', language => chosen.push(language));
  assert.deepEqual(pressed(), ['true', 'false']);
  buttons[0].click();
  assert.deepEqual(chosen, []);
  buttons[1].click();
  assert.deepEqual([chosen, pressed()], [['en'], ['false', 'true']]);
  buttons[0].click();
  assert.deepEqual([chosen, pressed()], [['en', 'ja'], ['true', 'false']]);
});
