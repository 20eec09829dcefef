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

// Fills `body` (the table's tbody) with the rows, and says whether there
// are any (the save button, the print).
export function showFlights(body, rows, element) {
  body.replaceChildren(...rows.map(row => {
    const tr = element('tr', {});
    const cells = [row[0], row[1], row[2], intervalText(row[3]), row[4], row[5], row[6], row[7]];
    for (const text of cells) tr.append(element('td', { textContent: text }));
    return tr;
  }));
  return rows.length > 0;
}
