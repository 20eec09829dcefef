// The text copy: one line a row of the text plane, the reverse-video
// part marked (the highlighted menu item: aria-current), the line where
// the program takes a typed line said to be the input. Readers hear
// the rows that changed and a highlight that moved; a character typed at
// the prompt they echo themselves.

// From the text shown (before) to the next (after; null: none), either
// being { rows, highlights: [{ row, first, end }], input: { row } }:
// the rows to draw again, each { row, line, span, input }, and the news,
// the lines readers hear. rowCount: the rows the copy has.
export function textChanges(before, after, rowCount) {
  const rows = [], news = [];
  for (let row = 0; row < rowCount; ++row) {
    const line = after ? after.rows[row] : '';
    const span = after ? after.highlights.find(h => h.row === row) : undefined;
    const input = Boolean(after) && after.input.row === row;
    const lineBefore = before ? before.rows[row] : '';
    const spanBefore = before ? before.highlights.find(h => h.row === row) : undefined;
    const inputBefore = Boolean(before) && before.input.row === row;
    const marked = span ? line.slice(span.first, span.end) : '';
    const changed = line !== lineBefore;
    const moved = marked !== (spanBefore ? lineBefore.slice(spanBefore.first, spanBefore.end) : '');
    if (!changed && !moved && input === inputBefore) continue;
    rows.push({ row, line, span, input });
    const echo = input && inputBefore;  // a character typed at the prompt
    if (changed && line.trim() !== '' && !echo) news.push(line.trim());
    else if (!changed && moved && marked.trim() !== '') news.push(marked.trim());
  }
  return { rows, news };
}

// The copy in `lines` (one element a row) and the news in `news`, a
// polite live region. element(tag, properties) makes an element.
export function screenText(lines, news, element) {
  const rowElements = [];
  let shownText = null;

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

  return {
    // The text plane as the program last gave it (null: none yet).
    show(text) {
      const rowCount = text ? text.rows.length : rowElements.length;
      while (rowElements.length < rowCount) rowElements.push(lines.appendChild(element('div', {})));
      const changes = textChanges(shownText, text, rowCount);
      for (const { row, line, span, input } of changes.rows) showRow(rowElements[row], line, span, input);
      shownText = text;
      // Polite: what a reader is saying is finished first.
      if (changes.news.length > 0) news.replaceChildren(...changes.news.map(line => element('p', { textContent: line })));
    },
    // A line read after what the screen said last.
    add(line) {
      news.append(element('p', { textContent: line }));
    },
  };
}
