// The keyboard's way into the program: the keys that are the program's,
// the bytes each sends, and the queue the program reads them from.

// The console's key bytes (platform/machine/keyboard.h).
export const kBreak = 3;
export const kBackspace = 8;
export const kReturn = 13;
export const kEscape = 27;

const encoder = new TextEncoder();

// A key's bytes, or null for a key the page leaves to the browser.
export function keyBytes(event) {
  if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c') return [kBreak];
  // Ctrl with Alt is AltGr on many layouts and types text.
  if ((event.ctrlKey && !event.altKey) || event.metaKey || event.isComposing) return null;
  switch (event.key) {
    case 'Enter': return [kReturn];
    case 'Escape': return [kEscape];
    case 'Backspace': return [kBackspace];
  }
  // One character: typed text, sent as UTF-8 (the program converts).
  if ([...event.key].length === 1) return encoder.encode(event.key);
  return null;
}

// Moves queued pieces (Uint8Arrays, one per key or typed character) into
// view, the program's buffer; returns the count of bytes moved. Whole
// pieces while they fit; a piece larger than the whole buffer (a long
// perudan.send) goes in parts, each cut between characters.
export function takeInput(queue, view) {
  let count = 0;
  while (queue.length > 0 && count + queue[0].length <= view.length) {
    const bytes = queue.shift();
    view.set(bytes, count);
    count += bytes.length;
  }
  if (count === 0 && queue.length > 0) {
    const bytes = queue[0];
    let cut = view.length;
    for (let back = 0; back < 3 && (bytes[cut] & 0xC0) === 0x80; ++back) --cut;
    view.set(bytes.subarray(0, cut));
    queue[0] = bytes.subarray(cut);
    count = cut;
  }
  return count;
}

// The key bar is one tab stop, within which the arrow keys, Home and End
// move (the toolbar pattern): the index of the button a key moves to from
// the one at `at` of `count`, or null for a key that does not move.
export function toolbarMove(event, at, count) {
  const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1,
               Home: 0, End: count - 1 }[event.key];
  if (at < 0 || to === undefined || event.altKey || event.ctrlKey || event.metaKey) return null;
  return (to + count) % count;
}
