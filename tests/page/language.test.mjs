// The language choice: from the address, and by the switch.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { kLanguages, languageFromQuery, languageSwitch } from '../../src/frontends/web/page/language.js';

test('?lang= names a language of the list; anything else is the first', () => {
  const cases = [['?lang=en', 'en'], ['?lang=ja', 'ja'], ['', 'ja'], ['?pace=0&lang=en', 'en'], ['?lang=EN', 'ja'],
                 ['?lang=fr', 'ja'], ['?lang=', 'ja'], ['?lang=en&lang=ja', 'en']];
  for (const [query, language] of cases) assert.equal(languageFromQuery(query), language, query);
});

test('the switch has a button for each language of the list, in its order', () => {
  const page = readFileSync(new URL('../../src/frontends/web/page/index.html', import.meta.url), 'utf8');
  assert.deepEqual([...page.matchAll(/data-language="([^"]*)"/g)].map(match => match[1]), kLanguages);
});

test('a click on another language chooses it and shows it pressed; on the one chosen, nothing', () => {
  const buttons = kLanguages.map(language => ({
    dataset: { language }, attributes: {}, listeners: [],
    setAttribute(name, value) { this.attributes[name] = value; },
    addEventListener(type, listener) { this.listeners.push(listener); },
    click() { for (const listener of this.listeners) listener(); },
  }));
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
