// The language the program speaks, chosen by ?lang= in the address or by
// the switch beside the screen, which restarts the run in it. Nothing is
// stored.

// The page's one list of the languages, as --language names them; the
// first is the default. The switch's buttons in index.html (data-language)
// follow it, as tests/page/language.test.mjs checks.
export const kLanguages = ['ja', 'en'];

// ?lang=en as --language=en; anything else, or none, the default.
export function languageFromQuery(search) {
  const asked = new URLSearchParams(search).get('lang');
  return kLanguages.includes(asked) ? asked : kLanguages[0];
}

// The part of one of the page's notes in `language`: its element marked
// so, or else its leading text, which is in the page's own language.
export function noteIn(note, language) {
  return note.querySelector(`[lang="${language}"]`) || note.firstChild;
}

// The switch: its buttons (data-language) show the language chosen;
// a click on another calls choose(language) with it.
export function languageSwitch(buttons, language, choose) {
  const show = () => {
    for (const button of buttons) button.setAttribute('aria-pressed', String(button.dataset.language === language));
  };
  for (const button of buttons) {
    button.addEventListener('click', () => {
      if (button.dataset.language === language) return;
      language = button.dataset.language;
      show();
      choose(language);
    });
  }
  show();
}
