// The language the program speaks, chosen by ?lang= in the address or by
// the switch beside the screen, which restarts the run in it. Nothing is
// stored.

// `languages` is the program's list, [{ code, name }] with the default
// first: languages.js, which the build writes from the program's own
// (page.js passes it in).

// ?lang=en as --language=en; anything else, or none, the default.
export function languageFromQuery(search, languages) {
  const asked = new URLSearchParams(search).get('lang');
  return languages.some(language => language.code === asked) ? asked : languages[0].code;
}

// The address's query with the language chosen, so that a reload or a
// bookmark keeps it: ?lang= set, or left out for the default; the rest
// (?pace=, the settings) as it was.
export function queryWithLanguage(search, language, languages) {
  const query = new URLSearchParams(search);
  if (language === languages[0].code) query.delete('lang');
  else query.set('lang', language);
  const text = query.toString();
  return text ? '?' + text : '';
}

// The part of one of the page's notes in `language`: its element marked
// so, or else its leading text, which is in the page's own language.
export function noteIn(note, language) {
  return note.querySelector(`[lang="${language}"]`) || note.firstChild;
}

// The switch's buttons, one a language in the list's order, each named in
// its own language, put into `group`.
export function languageButtons(document, group, languages) {
  return languages.map((language, index) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.language = button.lang = language.code;
    button.textContent = language.name;
    if (index > 0) group.append(' ');
    group.append(button);
    return button;
  });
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
