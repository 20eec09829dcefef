// The folder's page opened as a file: most browsers refuse its modules
// there, so nothing of page.js runs to say why nothing shows. This plain
// script, which they do run, says it for them (the note is index.html's).
'use strict';

document.querySelector('script[type="module"]').addEventListener('error', () => {
  if (location.protocol !== 'file:') return;
  const failure = document.getElementById('failure');
  failure.textContent = failure.dataset.fromFile;
  failure.hidden = false;
  document.getElementById('loading').hidden = true;
  document.getElementById('hint').hidden = true;
  document.getElementById('screen').dataset.state = 'failed';
  document.getElementById('layout').classList.add('fitted');
});
