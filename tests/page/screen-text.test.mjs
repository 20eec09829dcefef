// The text mirror: the rows drawn again, which screen it is and what screen readers hear.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { announcement, kWords, screenKind, screenText, textChanges } from '../../src/frontends/web/page/screen-text.js';

const text = (rows, highlights = [], inputRow = -1) => ({ rows, highlights, input: { row: inputRow } });
const menu = text(['初速度  投射角', ''], [{ row: 0, first: 0, end: 3 }]);

test('the rows that changed, or whose highlight or input moved, are drawn again', () => {
  const cases = [  // what happened, the text before, after, the rows drawn again
    ['the first screen', null, text(['  ペルダン  ', '', 'Press a key']), [0, 2]],
    ['nothing changed', menu, menu, []],
    ['the highlight moved along its row', menu, text(menu.rows, [{ row: 0, first: 5, end: 8 }]), [0]],
    ['the highlight moved to another row', text(['A', 'B'], [{ row: 0, first: 0, end: 1 }]),
     text(['A', 'B'], [{ row: 1, first: 0, end: 1 }]), [0, 1]],
    ['a character typed at the prompt', text(['', '初速度? 8'], [], 1), text(['', '初速度? 80'], [], 1), [1]],
    ['the prompt taken: the row is no more the input', text(['', '初速度? 80'], [], 1), text(['', '初速度? 80']), [1]],
    ['the screen gone (a new run)', menu, null, [0]],
  ];
  for (const [name, before, after, drawn] of cases) {
    const changes = textChanges(before, after, (after || before).rows.length);  // the rows the copy has
    assert.deepEqual(changes.rows.map(row => row.row), drawn, name + ': rows drawn');
  }
});

// Screens as the program shows them (the rows that matter; the others blank).
const screenOf = (lines, highlights = [], inputRow = -1) => {
  const rows = Array(25).fill('');
  for (const [row, line] of Object.entries(lines)) rows[row] = line;
  const spans = highlights.map(([row, words]) => ({ row, first: rows[row].indexOf(words),
                                                    end: rows[row].indexOf(words) + words.length }));
  return text(rows, spans, inputRow);
};
const resultJa = screenOf({
  2: '                                       現在位置    　横方向  234.999985 m',
  7: '                                       最高点の時間          4.418496 s',
  9: '                                                   　縦方向  95.663239 m',
  13: '                                       高さ０の時間　        8.836992 s',
  14: '                                       高さ０の位置　横方向  220.924896 m',
  20: ' 現在の設定                              キーガイド',
  21: '         ・投射角    60.000000゜                 ・設定変更････｢ｽﾍﾟｰｽ｣キー',
  22: '         ・初速度    50.000000 ｍ/s              ・再描写･･････｢ﾘﾀｰﾝ｣キー',
  23: '         ・描写間隔  0.200000 s/回               ・終了････････｢ESP｣キー',
  24: '              (Up･･｢+｣Key Down･･｢-｣Key)',
});
const resultEn = screenOf({
  2: '                                       Now position  horiz.  234.999985 m',
  7: '                                       Highest point time    4.418496 s',
  9: '                                                     vert.   95.663239 m',
  13: '                                       Back to height 0 time 8.836992 s',
  14: '                                         position    horiz.  220.924896 m',
  20: ' Settings                                Key guide',
  21: '         Angle (deg) 60.000000                   Change settings [Space]',
  22: '         Init. speed 50.000000 m/s               Plot again      [Return]',
  23: '         Interval    0.200000 s                  Quit            [ESC]',
  24: '              (Up: + key  Down: - key)',
});
const menuJa = lines => screenOf({
  21: '決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更', 22: '選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更',
  23: '設定終了・・｢ESP｣キー        指定秒描写', 24: '                             中央線変更', ...lines,
}, [[22, '投射角変更']]);
const speedEn = screenOf({
  21: 'Carry out   [Return]         Speed(m/s)               Now 50.000000',
  22: 'Next item   [Space]          Angle(deg)                       v',
  23: 'Done        [ESC]            Instant t                New', 24: '                             Centreline',
}, [[21, 'Speed(m/s)']], 23);
const instantJa = screenOf({
  21: '決定・・・・｢ﾘﾀｰﾝ｣キー       初速度変更          希望時間を入力して下さい(s)', 22: '選択・・・・｢ｽﾍﾟｰｽ｣キー      投射角変更',
  23: '設定終了・・｢ESP｣キー        指定秒描写', 24: '                             中央線変更',
}, [[21, '初速度変更']], 23);
const centreEn = screenOf({
  21: 'Carry out   [Return]         Speed(m/s)                    Now  Low',
  22: 'Next item   [Space]          Angle(deg)          New',
  23: 'Done        [ESC]            Instant t               Top   Mid   Low',
  24: '                             Centreline',
}, [[24, 'Centreline'], [23, 'Mid']]);

test('each screen is known by where the program puts its parts', () => {
  const cases = [['title', screenOf({ 18: '何かキーを押して下さい' }), true], ['result', resultJa, false],
                 ['menu', menuJa({}), false], ['value', speedEn, false], ['instant', instantJa, false],
                 ['centre-line', centreEn, false], ['other', screenOf({ 0: ' ご利用ありがとうございました' }), false]];
  for (const [kind, screen, anyKey] of cases) assert.equal(screenKind(screen, anyKey), kind);
});

test('each screen is one announcement for listening, with the screen\'s own digits', () => {
  const at = (kind, screen) => ({ kind, text: screen });
  const cases = [  // what, the screen before, the one shown, a flight ended since, the language, what is said
    ['the Result screen after a flight', at('menu', menuJa({})), at('result', resultJa), true, 'ja',
     '飛行終了。結果画面。最高点: 時間 4.418496 s、高さ 95.663239 m。高さ０: 時間 8.836992 s、距離 220.924896 m。' +
     '現在の設定: 投射角 60.000000゜、初速度 50.000000 ｍ/s、描写間隔 0.200000 s/回。' +
     'キー: Space 設定変更、Return 再描写、ESC 終了、+ で描写間隔を長く、− で短く。'],
    ['the Result screen after a flight, in English', null, at('result', resultEn), true, 'en',
     'Flight over. Result screen. Highest point: time 4.418496 s, height 95.663239 m. ' +
     'Back to height 0: time 8.836992 s, distance 220.924896 m. ' +
     'Settings: angle 60.000000, initial speed 50.000000 m/s, interval 0.200000 s. ' +
     'Keys: Space change settings, Return plot again, ESC quit, + a longer interval, − a shorter one.'],
    ['the Result screen again (ESC from the menu): its name and results, no key guide', at('menu', menuJa({})),
     at('result', resultJa), false, 'ja',
     '結果画面。最高点: 時間 4.418496 s、高さ 95.663239 m。高さ０: 時間 8.836992 s、距離 220.924896 m。' +
     '現在の設定: 投射角 60.000000゜、初速度 50.000000 ｍ/s、描写間隔 0.200000 s/回。'],
    ['the interval stepped: only the settings', at('result', resultEn), at('result', resultEn), false, 'en',
     'Settings: angle 60.000000, initial speed 50.000000 m/s, interval 0.200000 s.'],
    ['the Settings menu', at('result', resultJa), at('menu', menuJa({})), false, 'ja',
     '設定メニュー。投射角変更、4 項目の 2 番目。Space で次の項目、Return で決定、ESC で結果画面へ。'],
    ['the highlight moved', at('menu', menuJa({})), at('menu', menuJa({})), false, 'ja', '投射角変更、4 項目の 2 番目。'],
    ['a value prompt', at('menu', menuJa({})), at('value', speedEn), false, 'en',
     'Speed(m/s). Now 50.000000. Type a number and press Return.'],
    ['the instant prompt', at('menu', menuJa({})), at('instant', instantJa), false, 'ja',
     '希望時間を入力して下さい(s)。数値を入力して Return。'],
    ['the centre line', at('menu', menuJa({})), at('centre-line', centreEn), false, 'en',
     'Centre line. Now Low. Chosen: Mid. Space next, Return choose, ESC back to the menu.'],
    ['the centre line\'s choice moved', at('centre-line', centreEn), at('centre-line', centreEn), false, 'en',
     'Now Low. Chosen: Mid.'],
    ['the title', null, at('title', screenOf({ 7: '                          ペルダン', 18: '   何かキーを押して下さい' })),
     false, 'ja', 'タイトル画面。ペルダン。何かキーを押して下さい。'],
  ];
  for (const [name, before, shown, flown, language, said] of cases) {
    assert.equal(announcement(before, shown, flown, kWords[language]), said, name);
  }
});

test('the copy says each screen once, in one text node, and nothing for a character typed', () => {
  const news = { textContent: '', append(more) { this.textContent += more; } };
  const row = () => ({ replaceChildren() {}, classList: { toggle() {} }, setAttribute() {}, removeAttribute() {},
                       append() {}, lastChild: { append() {} } });
  const copy = screenText({ appendChild: row }, news, () => row());
  copy.flight(true, kWords.en);
  assert.equal(news.textContent, 'Flight under way');
  copy.flight(false, kWords.en);
  assert.equal(copy.show(resultEn, false, kWords.en), 'result');
  assert.match(news.textContent, /^Flight over\. Result screen\./);
  copy.show(speedEn, false, kWords.en);
  const said = news.textContent;
  const typed = screenOf({ ...Object.fromEntries(speedEn.rows.map((line, at) => [at, line])),
                           23: speedEn.rows[23] + ' 3' }, [[21, 'Speed(m/s)']], 23);
  assert.equal(copy.show(typed, false, kWords.en), 'value');
  assert.equal(news.textContent, said, 'the reader echoes what is typed');
  copy.add('The program has ended.');
  assert.equal(news.textContent, said + ' The program has ended.');
});

test('a row drawn again carries its line, its highlight and whether typing goes there', () => {
  const { rows } = textChanges(null, text(['a', 'Speed? 8'], [{ row: 0, first: 0, end: 1 }], 1), 2);
  assert.deepEqual(rows, [{ row: 0, line: 'a', span: { row: 0, first: 0, end: 1 }, input: false },
                          { row: 1, line: 'Speed? 8', span: undefined, input: true }]);
});
