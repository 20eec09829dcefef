// The session's flights as a table beside the screen, one row per flight
// whose Result screen was shown, its values as that screen printed them
// (the program's --flights CSV).

// The CSV's rows after its header, each an array of its fields (no field
// is ever quoted: numbers and mode names only).
export function flightRows(csv) {
  return csv.split('\n').slice(1).filter(line => line !== '').map(line => line.split(','));
}

// The interval as the settings block shows it.
export function intervalText(field) {
  const modes = { high: '連続 High', middle: '連続 Middle', slow: '連続 Slow' };
  return modes[field] || field + ' s';
}

// The rows each table body shows, as fields: a flight adds one row to a
// table that may hold hundreds, and building them all again at every
// flight cost the page more than the flight itself.
const shownRows = new WeakMap();

// Fills `body` (the table's tbody) with the rows, and says whether there
// are any (the save button, the print). The rows it already shows as they
// stand are kept; from the first that differs (a new run) on, it is
// filled anew.
export function showFlights(body, rows, element) {
  const shown = shownRows.get(body) || [];
  let kept = 0;
  while (kept < shown.length && kept < rows.length && shown[kept].join() === rows[kept].join()) kept++;
  const made = rows.slice(kept).map(row => {
    const tr = element('tr', {});
    const cells = [row[0], row[1], row[2], intervalText(row[3]), row[4], row[5], row[6], row[7]];
    for (const text of cells) tr.append(element('td', { textContent: text }));
    return tr;
  });
  if (kept === shown.length) body.append(...made);
  else body.replaceChildren(...[...body.children].slice(0, kept), ...made);
  shownRows.set(body, rows);
  return rows.length > 0;
}
