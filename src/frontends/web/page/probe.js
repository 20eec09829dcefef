// The probe: a tap or click on a drawn ball of the trail shows what the
// live readout printed for that instant, with its row in the trace, in a
// panel beside the screen; the ball is marked on the visible view, never
// on the screen's own pixels.

// The program's answer (perudan_web_probe) as values; null for none.
export function probeValues(answer) {
  if (!answer) return null;
  const f = answer.split(',');
  const [index, count, row, flight] = f.slice(0, 4).map(Number);
  const [t, x, y, vx, vy, v] = f.slice(4, 10);
  const [x0, y0, x1, y1] = f.slice(10, 14).map(Number);
  return { index, count, row, flight, t, x, y, vx, vy, v, box: { x0, y0, x1, y1 } };
}

// The readout's lines for the panel and the announcement.
export function probeLines(values, language) {
  const en = language === 'en';
  return [
    `${en ? 'time' : '時間'} t = ${values.t} s`,
    `${en ? 'position' : '位置'} x = ${values.x} m, y = ${values.y} m`,
    `${en ? 'speed' : '速度'} vx = ${values.vx} m/s, vy = ${values.vy} m/s, v = ${values.v} m/s`,
    `${en ? 'flight' : '飛行'} ${values.flight}, ${en ? 'trace row' : 'データの行'} ${values.row}` +
      ` (${en ? 'ball' : 'ボール'} ${values.index + 1} / ${values.count})`,
  ];
}

// The screen point (in its 640 x 400 pixels) of a click on the view, whose
// box on the page is `rect`.
export function screenPoint(clientX, clientY, rect) {
  return { x: (clientX - rect.left) * 640 / rect.width, y: (clientY - rect.top) * 400 / rect.height };
}

// The panel's DOM part: open with a ball's values, move by ◀ ▶, close.
// `find(x, y, index)` asks the program; `mark(box)` and `unmark()` draw on
// the view.
export function probePanel({ panel, lines, news, find, mark, unmark, language }) {
  let shown = null;
  const show = values => {
    shown = values;
    if (!values) {
      panel.hidden = true;
      unmark();
      return;
    }
    const text = probeLines(values, language());
    lines.replaceChildren(...text.map(line => Object.assign(panel.ownerDocument.createElement('div'), { textContent: line })));
    panel.hidden = false;
    panel.querySelector('[data-probe="previous"]').disabled = values.index === 0;
    panel.querySelector('[data-probe="next"]').disabled = values.index + 1 >= values.count;
    news.textContent = text.join('. ');
    mark(values.box);
  };
  panel.querySelector('[data-probe="previous"]').addEventListener('click', () => shown && show(find(0, 0, shown.index - 1)));
  panel.querySelector('[data-probe="next"]').addEventListener('click', () => shown && show(find(0, 0, shown.index + 1)));
  panel.querySelector('[data-probe="close"]').addEventListener('click', () => show(null));
  return {
    // A tap at the screen point: the ball there, or the panel closed.
    // True when a ball was found.
    tap(x, y) {
      const values = find(x, y, -1);
      show(values);
      return values !== null;
    },
    close: () => show(null),
    open: () => shown !== null,
    remark: () => { if (shown) mark(shown.box); },
  };
}
