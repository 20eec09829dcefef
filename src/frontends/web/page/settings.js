// The settings a lesson starts with, in the page's address
// (?speed=40&angle=45&interval=0.2&centre=lower, beside lang and pace), as
// the program's --speed, --angle, --interval and --centre-line take them;
// and the link back to the settings the program holds now.

// Address parameter: the program's name for the setting.
export const kSettings = [['speed', 'speed'], ['angle', 'angle'], ['interval', 'interval'], ['centre', 'centre-line']];

// [parameter, setting, value] for each setting the address gives, in the
// order above.
export function settingsFromQuery(search) {
  const query = new URLSearchParams(search);
  return kSettings.filter(([parameter]) => query.has(parameter))
    .map(([parameter, setting]) => [parameter, setting, query.get(parameter)]);
}

// The page's address with `settings` (the program's answer:
// "speed=40&angle=45&interval=0.2&centre=lower") and the run's language
// and pace; everything else of the address as it was.
export function settingsLink(href, settings, language, pace) {
  const url = new URL(href);
  const query = new URLSearchParams(url.search);
  for (const [parameter] of kSettings) query.delete(parameter);
  for (const [parameter, value] of new URLSearchParams(settings)) query.set(parameter, value);
  query.set('lang', language);
  if (pace !== null) query.set('pace', pace);
  url.search = query.toString();
  url.hash = '';
  return url.href;
}

// The settings in words, for the printed page: "angle 45°, initial speed
// 40 m/s, drawing interval 0.2 s, centre line lower".
export function settingsInWords(settings, language) {
  const values = Object.fromEntries(new URLSearchParams(settings));
  const words = language === 'en'
    ? { angle: 'launch angle', speed: 'initial speed', interval: 'drawing interval', centre: 'centre line',
        high: 'continuous High', middle: 'continuous Middle', slow: 'continuous Slow',
        upper: 'upper', lower: 'lower', centreMiddle: 'middle' }
    : { angle: '投射角', speed: '初速度', interval: '描写間隔', centre: '中央線',
        high: '連続 High', middle: '連続 Middle', slow: '連続 Slow', upper: '上段', lower: '下段', centreMiddle: '中段' };
  if (!values.speed) return '';
  const interval = /^[0-9.]+$/.test(values.interval) ? values.interval + ' s' : words[values.interval];
  const centre = values.centre === 'middle' ? words.centreMiddle : words[values.centre];
  return `${words.angle} ${values.angle}°, ${words.speed} ${values.speed} m/s, ${words.interval} ${interval}, ` +
    `${words.centre} ${centre}`;
}

// The "Copy link to these settings" tool: the link shown as a selectable
// link in any case, and put on the clipboard where the browser allows.
export function shareLink({ output, clipboard }) {
  return {
    async share(link) {
      output.hidden = false;
      const anchor = output.querySelector('a');
      anchor.href = link;
      anchor.textContent = link;
      const status = output.querySelector('[role=status]');
      try {
        if (!clipboard) throw new Error('no clipboard');
        await clipboard.writeText(link);
        status.textContent = 'コピーしました / copied';
      } catch {
        status.textContent = '下のリンクを選んでコピーしてください / select the link to copy it';
      }
    },
  };
}
