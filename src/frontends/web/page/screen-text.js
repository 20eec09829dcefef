// The text copy: one line a row of the text plane, the reverse-video
// part marked (the highlighted menu item: aria-current), the line where
// the program takes a typed line said to be the input. Readers hear one
// announcement per screen, in one text node (a reader speaks only the
// last of several changes that come at once), worded for listening with
// the screen's own digits; a character typed at the prompt they echo
// themselves.

// From the text shown (before) to the next (after; null: none), either
// being { rows, highlights: [{ row, first, end }], input: { row } }:
// the rows to draw again, each { row, line, span, input }. rowCount: the
// rows the copy has.
export function textChanges(before, after, rowCount) {
  const rows = [];
  for (let row = 0; row < rowCount; ++row) {
    const line = after ? after.rows[row] : '';
    const span = after ? after.highlights.find(h => h.row === row) : undefined;
    const input = Boolean(after) && after.input.row === row;
    const lineBefore = before ? before.rows[row] : '';
    const spanBefore = before ? before.highlights.find(h => h.row === row) : undefined;
    const inputBefore = Boolean(before) && before.input.row === row;
    const marked = span ? line.slice(span.first, span.end) : '';
    const moved = marked !== (spanBefore ? lineBefore.slice(spanBefore.first, spanBefore.end) : '');
    if (line === lineBefore && !moved && input === inputBefore) continue;
    rows.push({ row, line, span, input });
  }
  return { rows };
}

// A character of the half-width sets is one column wide, any other two,
// as on the screen.
const widthOf = character => (character < '\u0080' || (character >= '\uff61' && character <= '\uff9f') ? 1 : 2);

// The part of a row between two screen columns (from 0), trimmed.
export function columnsOf(line, first, end) {
  let column = 0, part = '';
  for (const character of line) {
    const width = widthOf(character);
    if (column >= first && column + width <= end) part += character;
    column += width;
  }
  return part.trim();
}

// Which screen the text is, by where the program puts its parts: the
// title (the one wait for any key), a value prompt (its "Now" line) or
// the instant's, the centre-line choice (a second highlight), the
// Settings menu, the Result screen (its readout and settings block), or
// any other (the farewell).
export function screenKind(text, anyKey) {
  if (anyKey) return 'title';
  if (text.input.row >= 0) return /Now/.test(text.rows[21] || '') ? 'value' : 'instant';
  if (text.highlights.length >= 2) return 'centre-line';
  if (text.highlights.length === 1) return 'menu';
  if ((text.rows[2] || '').trim() && (text.rows[20] || '').trim()) return 'result';
  return 'other';
}

// The page's own words around the screen's, in each language the program
// speaks.
export const kWords = {
  ja: {
    stop: '。', screen: 'ペルダンの画面', title: 'タイトル画面', result: '結果画面',
    flight: '飛行中', landed: '飛行終了',
    highest: (time, height) => `最高点: 時間 ${time}、高さ ${height}`,
    zero: (time, distance) => `高さ０: 時間 ${time}、距離 ${distance}`,
    settings: (angle, speed, interval) => `現在の設定: 投射角 ${angle}、初速度 ${speed}、描写間隔 ${interval}`,
    resultKeys: 'キー: Space 設定変更、Return 再描写、ESC 終了、+ で描写間隔を長く、− で短く',
    menu: '設定メニュー', item: (item, at, count) => `${item}、${count} 項目の ${at} 番目`,
    menuKeys: 'Space で次の項目、Return で決定、ESC で結果画面へ',
    now: value => `現在 ${value}`, typeValue: '数値を入力して Return',
    centreLine: '中央線変更', choice: choice => `選択 ${choice}`,
    centreKeys: 'Space で次、Return で決定、ESC でメニューへ',
    expects: {
      title: 'タイトル画面、何かキーで始まります', result: '結果画面、Return、Space、+、−、ESC のキーを待っています',
      menu: '設定メニュー、Space、Return、ESC のキーを待っています',
      value: '数値の入力を待っています: 数字、.、e、−、Backspace、Return',
      instant: '数値の入力を待っています: 数字、.、e、−、Backspace、Return',
      'centre-line': '中央線変更、Space、Return、ESC のキーを待っています', other: '', flight: '飛行中です',
    },
  },
  en: {
    stop: '. ', screen: 'perudan\'s screen', title: 'Title screen', result: 'Result screen',
    flight: 'Flight under way', landed: 'Flight over',
    highest: (time, height) => `Highest point: time ${time}, height ${height}`,
    zero: (time, distance) => `Back to height 0: time ${time}, distance ${distance}`,
    settings: (angle, speed, interval) => `Settings: angle ${angle}, initial speed ${speed}, interval ${interval}`,
    resultKeys: 'Keys: Space change settings, Return plot again, ESC quit, + a longer interval, − a shorter one',
    menu: 'Settings menu', item: (item, at, count) => `${item}, item ${at} of ${count}`,
    menuKeys: 'Space next item, Return choose, ESC back to the Result screen',
    now: value => `Now ${value}`, typeValue: 'Type a number and press Return',
    centreLine: 'Centre line', choice: choice => `Chosen: ${choice}`,
    centreKeys: 'Space next, Return choose, ESC back to the menu',
    expects: {
      title: 'Title screen, any key starts', result: 'Result screen, waiting for Return, Space, +, −, or ESC',
      menu: 'Settings menu, waiting for Space, Return or ESC',
      value: 'waiting for a number: digits, ., e, −, Backspace, Return',
      instant: 'waiting for a number: digits, ., e, −, Backspace, Return',
      'centre-line': 'Centre line, waiting for Space, Return or ESC', other: '', flight: 'a flight is under way',
    },
  },
};

// The screen column (from 0) of a row's character `at`.
const columnAt = (line, at) => [...line.slice(0, at)].reduce((column, character) => column + widthOf(character), 0);

// The words of the highlight in rows 22 to 25 left of the screen's
// middle (the menu's), or else right of it (the centre line's choice).
function highlighted(text, left) {
  const span = text.highlights.find(h => h.row >= 21 && (columnAt(text.rows[h.row], h.first) < 40) === left);
  return span ? text.rows[span.row].slice(span.first, span.end).trim() : '';
}

// The menu's items (column 30, rows 22 to 25): the highlighted one's
// words, where it stands and how many there are.
function menuItem(text) {
  const items = text.rows.slice(21, 25).map(row => columnsOf(row, 29, 49)).filter(Boolean);
  const item = highlighted(text, true);
  return { item, at: items.indexOf(item) + 1, count: items.length };
}

// What a reader hears at a screen (`shown`: { kind, text }), after the
// one before it (null: none); flown: a flight ended since. '' for nothing.
export function announcement(before, shown, flown, words) {
  const sentences = parts => parts.filter(Boolean).map(part => (/[。.]$/.test(part) ? part + ' ' : part + words.stop))
    .join('').replace(/ +/g, ' ').trim();
  const { kind, text } = shown;
  const rows = text.rows;
  const again = before && before.kind === kind;
  switch (kind) {
    case 'result': {
      const results = [words.highest(columnsOf(rows[7], 61, 80), columnsOf(rows[9], 61, 80)),
                       words.zero(columnsOf(rows[13], 61, 80), columnsOf(rows[14], 61, 80))];
      const settings = words.settings(columnsOf(rows[21], 21, 49), columnsOf(rows[22], 21, 49),
                                      columnsOf(rows[23], 21, 49));
      if (flown) return sentences([words.landed, words.result, ...results, settings, words.resultKeys]);
      // The interval stepped: only what changed.
      if (again) return sentences([settings]);
      return sentences([words.result, ...results, settings]);
    }
    case 'menu': {
      const { item, at, count } = menuItem(text);
      if (again) return sentences([words.item(item, at, count)]);
      return sentences([words.menu, words.item(item, at, count), words.menuKeys]);
    }
    case 'value': {
      const now = (rows[21].match(/Now\s+(.*)$/) || ['', ''])[1].trim();
      return sentences([menuItem(text).item, words.now(now), words.typeValue]);
    }
    case 'instant':
      return sentences([columnsOf(rows[21], 49, 80), words.typeValue]);
    case 'centre-line': {
      const now = (rows[21].match(/Now\s+(.*)$/) || ['', ''])[1].trim();
      const choice = words.choice(highlighted(text, false));
      if (again) return sentences([words.now(now), choice]);
      return sentences([words.centreLine, words.now(now), choice, words.centreKeys]);
    }
    default: {
      const lines = rows.map(row => row.trim().replace(/\s{2,}/g, ' ')).filter(Boolean);
      return sentences([kind === 'title' ? words.title : '', ...lines]);
    }
  }
}

// The copy in `lines` (one element a row) and the news in `news`, a
// polite live region. element(tag, properties) makes an element.
export function screenText(lines, news, element) {
  const rowElements = [];
  let shownText = null;
  let shown = null;  // the screen last announced: { kind, text }
  let flown = false;  // a flight has ended since

  function showRow(row, line, span, input) {
    row.replaceChildren();
    row.classList.toggle('input', input);
    if (input) {
      row.append(element('span', { className: 'visually-hidden' }));
      row.lastChild.append('入力 ', element('span', { lang: 'en', textContent: 'input' }), ': ');
    }
    if (span) {
      row.setAttribute('aria-current', 'true');
      row.append(line.slice(0, span.first), element('mark', { textContent: line.slice(span.first, span.end) }),
                 line.slice(span.end));
    } else {
      row.removeAttribute('aria-current');
      row.append(line);
    }
  }

  // Polite: what a reader is saying is finished first. One text node,
  // replaced whole.
  const say = words => {
    if (words) news.textContent = words;
  };

  return {
    // The text plane as the program last gave it (null: none yet), at a
    // wait that takes any key or not; the words in the run's language.
    show(text, anyKey, words) {
      const rowCount = text ? text.rows.length : rowElements.length;
      while (rowElements.length < rowCount) rowElements.push(lines.appendChild(element('div', {})));
      const changes = textChanges(shownText, text, rowCount);
      for (const { row, line, span, input } of changes.rows) showRow(rowElements[row], line, span, input);
      const typed = text && shownText && text.input.row >= 0 && shownText.input.row === text.input.row;
      shownText = text;
      if (!text) {
        shown = null;
        news.textContent = '';
        return '';
      }
      // A character typed at the prompt: the reader has echoed it.
      if (typed) return shown.kind;
      const next = { kind: screenKind(text, anyKey), text };
      say(announcement(shown, next, flown, words));
      shown = next;
      flown = false;
      return next.kind;
    },
    // A flight begins (said once, nothing during it) or has ended (said
    // with the Result screen that follows).
    flight(begun, words) {
      if (begun) say(words.flight);
      else flown = true;
    },
    // Words read after what the screen said last.
    add(line) {
      news.append(' ' + line);
    },
  };
}
