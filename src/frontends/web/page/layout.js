// The screen's size and the key bar's place: the screen as large as the
// room allows, the key bar below it or beside it, whichever gives the
// larger screen, and the view that shows the exact screen at that size.

// The screen's size. A whole number of device pixels per screen pixel
// where that fills the room nearly as well (kWholeShare); otherwise the
// largest size that fits, drawn as the desktop window does: each pixel
// blown up to a whole block at least its final size on the view's
// backing store, which the browser then reduces smoothly, so that only
// the edges between pixels blend. The 4:3 rows are always drawn so.
// width and height: the room in CSS pixels; ratio: device pixels per CSS
// pixel; tall: the rows' height (1.2 for 4:3); screen: its pixels.
export const kWholeShare = 0.875;
export function screenSize(width, height, ratio, tall, screen) {
  const exact = Math.max(Math.min(width * ratio / screen.width, height * ratio / (screen.height * tall)), 0.1);
  const whole = Math.floor(exact);
  if (tall === 1 && whole >= 1 && whole >= exact * kWholeShare) {
    return { width: screen.width * whole / ratio, height: screen.height * whole / ratio, blockX: 1, blockY: 1, sharp: true };
  }
  const deviceWidth = Math.floor(screen.width * exact), deviceHeight = Math.floor(screen.height * tall * exact);
  return {
    width: deviceWidth / ratio, height: deviceHeight / ratio,
    blockX: Math.ceil(deviceWidth / screen.width), blockY: Math.ceil(deviceHeight / screen.height), sharp: false,
  };
}

// In a window at most kNarrowWidth CSS pixels wide (a phone upright, a
// page zoomed to 400 %) the screen takes at least kNarrowShare of the
// width, and the keys follow below it, reached by scrolling.
export const kNarrowWidth = 400;
export const kNarrowShare = 0.9;

// The key bar's arrangements, in the order preferred where the screen is
// as large: below the screen with the digits as a keypad (three wide),
// beside it (a keypad too), or below with the digits six wide, which
// keeps the bar to two rows where the height decides (a tablet) and is
// not tried in a narrow window, where the keys are reached by scrolling.
export const kArrangements = [{ beside: false, wide: false }, { beside: true, wide: false }, { beside: false, wide: true }];

// The key bar's arrangement, with the screen's size.
// room: the room's width and height, the stage's padding (both sides) and
// gap, ratio and tall as above; measure(arrangement) lays the page out so
// and gives the key bar's box (keys) and the notes' (said).
export function arrange(room, measure, screen) {
  let best = null;
  const narrow = room.width <= kNarrowWidth;
  for (const arrangement of kArrangements) {
    if (narrow && arrangement.wide) continue;
    const { beside } = arrangement;
    const { keys, said } = measure(arrangement);
    const size = beside
      ? screenSize(room.width - room.padding - room.gap - keys.width, room.height - room.padding - room.gap - said.height,
                   room.ratio, room.tall, screen)
      : screenSize(room.width - room.padding, room.height - room.padding - 2 * room.gap - keys.height - said.height,
                   room.ratio, room.tall, screen);
    // Beside, the keys must fit the height too.
    const fits = !beside || keys.height <= room.height - room.padding;
    if (!best || (fits && size.width > best.size.width)) best = { ...arrangement, size };
  }
  const width = room.width - room.padding;
  if (narrow && best.size.width < kNarrowShare * width) {
    best = { ...kArrangements[0], size: screenSize(width, Infinity, room.ratio, room.tall, screen) };
  }
  return best;
}

// The page's layout: fit() sizes the screen for the room and the key bar;
// showOnView(x, y, width, height[, pixels]) puts that part of the screen
// on the view. `page` holds the elements (canvas, view, frame, keybar, notes,
// stage, aspect, layout) and full(), whether the stage fills the display.
export function pageLayout(page, window) {
  const { canvas, view, frame, keybar, notes, stage, aspect } = page;
  // Drawn at most once a frame, in the frame's own callback, so the
  // browser need not keep the view in step with its paint (desynchronized):
  // that halves what a frame of a flight costs the main thread.
  const viewContext = view.getContext('2d', { desynchronized: true });
  let shown = null;  // the size the view was last given
  let fittedKeys = '';  // the key bar's size that size was fitted to
  const keysSize = () => {
    const box = keybar.getBoundingClientRect();
    return box.width + ' ' + box.height;
  };

  let blocks = new Uint32Array(0);  // reused for the blown-up rectangle
  // showOnView(x, y, width, height, pixels): pixels, when given, are the
  // screen's rows from y on (an ImageData as wide as the screen) and are
  // put on the view themselves, each blown up to its block here: drawn
  // from the screen's canvas instead, the view would hold on to a snapshot
  // of it, which the screen's next change then copies whole, every frame.
  function showOnView(x, y, width, height, pixels) {
    if (!shown) return;
    const { blockX, blockY } = shown;
    if (pixels && blockX === 1 && blockY === 1) {
      viewContext.putImageData(pixels, 0, y, x, 0, width, height);
      return;
    }
    if (pixels) {
      const from = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, pixels.data.length / 4);
      const rowWidth = width * blockX, size = rowWidth * height * blockY;
      if (blocks.length < size) blocks = new Uint32Array(size);
      for (let row = 0, to = 0; row < height; ++row) {
        const start = to;
        for (let column = 0, at = row * pixels.width + x; column < width; ++column, ++at) {
          const colour = from[at];
          for (let k = 0; k < blockX; ++k) blocks[to++] = colour;
        }
        for (let k = 1; k < blockY; ++k, to += rowWidth) blocks.copyWithin(to, start, start + rowWidth);
      }
      const image = new ImageData(new Uint8ClampedArray(blocks.buffer, 0, size * 4), rowWidth, height * blockY);
      viewContext.putImageData(image, x * blockX, y * blockY);
      return;
    }
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(canvas, x, y, width, height,
                          x * shown.blockX, y * shown.blockY, width * shown.blockX, height * shown.blockY);
  }

  // The room is the window (or the display in full screen) less the key
  // bar and the notes.
  function fit() {
    const full = page.full();
    const style = window.getComputedStyle(stage);
    const room = {
      width: full ? stage.clientWidth : window.document.documentElement.clientWidth,
      height: full ? stage.clientHeight : window.innerHeight,
      padding: parseFloat(style.paddingLeft) + parseFloat(style.paddingRight),
      gap: parseFloat(style.rowGap) || 0,
      ratio: window.devicePixelRatio || 1,
      tall: aspect.checked ? 1.2 : 1,
    };
    const lay = ({ beside, wide }) => {
      stage.classList.toggle('beside', beside);
      stage.classList.toggle('wide', wide);
    };
    const measure = arrangement => {
      lay(arrangement);
      // Measured without the screen, whose last size would take room.
      frame.style.width = frame.style.height = '0px';
      const keys = keybar.getBoundingClientRect();
      // Beside the keys, the notes wrap to the screen's width.
      if (arrangement.beside) frame.style.width = room.width - room.padding - room.gap - keys.width + 'px';
      return { keys, said: notes.getBoundingClientRect() };
    };
    let best = arrange(room, measure, canvas);
    const place = () => {
      lay(best);
      frame.style.width = best.size.width + 'px';
      frame.style.height = best.size.height + 'px';
    };
    place();
    // Beside the keys the notes wrap to the screen's final width, narrower
    // than the one they were measured at when the height decides: what
    // they then lose below the room (the farewell's "Start again" on a
    // landscape phone), the screen gives up.
    for (let tries = 0; tries < 3; ++tries) {
      const over = notes.getBoundingClientRect().bottom - stage.getBoundingClientRect().top - (room.height - room.padding / 2);
      if (over <= 0.5) break;
      room.height -= over;
      best = arrange(room, measure, canvas);
      place();
    }
    view.classList.toggle('sharp', best.size.sharp);
    const backingWidth = canvas.width * best.size.blockX, backingHeight = canvas.height * best.size.blockY;
    if (view.width !== backingWidth || view.height !== backingHeight) {
      view.width = backingWidth;
      view.height = backingHeight;
    }
    shown = best.size;
    fittedKeys = keysSize();
    showOnView(0, 0, canvas.width, canvas.height);
    page.layout.classList.add('fitted');
  }

  window.addEventListener('resize', fit);
  // The keys change their size on their own too, as their fonts arrive.
  if (window.ResizeObserver) {
    new window.ResizeObserver(() => {
      if (keysSize() !== fittedKeys) fit();
    }).observe(keybar);
  }
  return { fit, showOnView };
}
