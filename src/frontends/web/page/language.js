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
  return note.querySelector(`:scope > [lang="${language}"]`) || note.firstChild;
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

// The attributes that hold a name in both languages, "日本語 / English".
const kNamed = ['aria-label', 'aria-roledescription', 'title'];
const japanese = /[\u3040-\u30ff\u3400-\u9fff\uff01-\uff60]/;

// The page's own texts with the language chosen first: the document's
// language and title, each note of two languages (Japanese text, then a
// part marked lang="en") and each name of two halves. The first call
// marks each note's Japanese text lang="ja", so that it is read so
// whichever language leads; later calls only turn the notes round. The
// title is index.html's, or in English kEnglishTitle.
export const kEnglishTitle = 'perudan — projectile motion simulator (ペルダン)';
export function pageInLanguage(document, language) {
  document.documentElement.lang = language;
  const title = document.querySelector('title');
  title.dataset.ja = title.dataset.ja || title.textContent;
  title.textContent = language === 'en' ? kEnglishTitle : title.dataset.ja;
  for (const english of document.body.querySelectorAll('span[lang="en"]')) {
    const note = english.parentElement;
    if (!note.dataset.notes) {
      const before = [];
      for (let node = note.firstChild; node !== english; node = node.nextSibling) before.push(node);
      let rest = '';
      for (let node = english.nextSibling; node; node = node.nextSibling) rest += node.nodeType === 3 ? node.textContent.trim() : '*';
      // Only a note that is its two parts and their separator, and at most
      // a unit in brackets after them that both share (a column's "(m/s)").
      if (!japanese.test(before.map(node => node.textContent).join('')) || !/^(\([^()*]*\))?$/.test(rest)) continue;
      const last = before[before.length - 1];
      const separator = last.nodeType === 3 ? last.textContent.match(/\s*\/?\s*$/)[0] : '';
      if (separator) last.textContent = last.textContent.slice(0, -separator.length);
      const part = document.createElement('span');
      part.lang = 'ja';
      part.append(...before);
      note.prepend(part, separator || ' ');
      note.dataset.notes = 'ja en';
    }
    const [first, separator, second, ...unit] = note.childNodes;
    if ((first.lang === language) !== true) note.replaceChildren(second, separator, first, ...unit);
  }
  for (const name of kNamed) {
    for (const named of document.body.querySelectorAll(`[${name}*=" / "]`)) {
      const halves = named.getAttribute(name).split(' / ');
      if (halves.length !== 2) continue;
      const japaneseFirst = japanese.test(halves[0]);
      if (japaneseFirst !== (language === 'ja')) named.setAttribute(name, halves[1] + ' / ' + halves[0]);
    }
  }
}
