// Full screen through the Fullscreen API (or its prefixed form); where
// it is missing or refused, the screen and its keys fill the window
// instead. Esc stays the program's where the browser lets the page keep
// it (Keyboard Lock): the exit control and the browser's own gesture
// (holding Esc) leave.

// The element shown full screen in `document`, or null.
export function fullscreenElement(document) {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}

// stage: what fills the display; exit: its exit control; side: what the
// full screen hides; changed(): called once the screen is full or no more.
// Returns toggle(), and full(), whether the stage fills the display now.
export function fullscreen({ document, navigator, stage, exit, side, changed }) {
  const full = () => fullscreenElement(document) === stage || stage.classList.contains('full');
  function show() {
    exit.hidden = !full();
    // Out of sight behind the full screen, the tools take no focus.
    side.inert = !exit.hidden;
    changed();
  }
  async function toggle() {
    if (stage.classList.contains('full')) {
      stage.classList.remove('full');
      show();
      return;
    }
    if (fullscreenElement(document)) {
      await (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    try {
      if (!request || document.fullscreenEnabled === false) throw new Error('no full screen here');
      await request.call(stage);
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    } catch (error) {
      stage.classList.add('full');
      show();
    }
  }
  document.addEventListener('fullscreenchange', show);
  document.addEventListener('webkitfullscreenchange', show);
  return { toggle, full };
}
