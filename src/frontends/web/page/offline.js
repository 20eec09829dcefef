// The program's way onto the page without a server of its own: fetched
// from the folder (checked against this build's, past an old copy kept
// by the browser) or decoded from the single file, the copy the service
// worker keeps for when the network is gone, and what the page says when
// the program cannot be had.

// Why the program could not be loaded, in words for whoever opened the page.
export class LoadError extends Error {}
// The program, loaded and running, was stopped by the browser's runtime
// (out of memory, say): not a status of its own. Its message names what
// stopped it: the runtime's error, or what was thrown (a C++ exception
// nothing caught is the runtime's object for it, perhaps without words).
export class RunFailure extends Error {
  constructor(error) {
    const said = error instanceof Error ? [error.name, error.message].filter(Boolean).join(': ') : String(error);
    const memory = error instanceof RangeError || /memory|bad_alloc|\bOOM\b/i.test(said);
    super((memory ? 'メモリー不足 / out of memory: ' : '') + (said || 'an error without a name'));
  }
}

// The program's size and CRC-32, written in by the build: a program of
// another build (an old copy in a cache) or a damaged one is told apart
// from this build's before it runs.
export const kProgramCheck = '@PERUDAN_PROGRAM_CHECK@';

const crcTable = Uint32Array.from({ length: 256 }, (_, n) => {
  for (let k = 0; k < 8; k++) n = (n >>> 1) ^ (0xEDB88320 & -(n & 1));
  return n;
});
// The CRC-32 of the bytes, as eight hex digits.
export function crc32(bytes) {
  let crc = ~0;
  for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
  return (~crc >>> 0).toString(16).padStart(8, '0');
}

export const kDamaged = '埋め込まれたプログラムが壊れています / the program inside this file is damaged ' +
  '(cut short or altered): copy perudan.html again';
export const kOtherBuild = 'perudan.wasm が別の版のものです / perudan.wasm belongs to another build ' +
  '(an old copy kept by the browser?): the kept copies are cleared, reload the page';

async function fetchProgram(fetch, cache) {
  let response;
  try {
    response = await fetch('perudan.wasm', { cache });
  } catch (error) {
    throw new LoadError('perudan.wasm を取得できません / cannot fetch perudan.wasm (' + error.message +
      '): no network, and no copy kept from an earlier visit');
  }
  if (!response.ok) {
    const answer = 'perudan.wasm: ' + response.status + ' ' + response.statusText + ' — ';
    if (response.status >= 500) {
      throw new LoadError(answer + 'サーバーのエラーです / the server failed to send it: reload the page later, ' +
        'or tell whoever runs the server');
    }
    throw new LoadError(answer + (response.status === 404 || response.status === 410
      ? 'サーバーにファイルがありません / the server lacks the file: copy the whole folder'
      : 'サーバーが拒否しました / the server refused it'));
  }
  try {
    return new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    throw new LoadError('perudan.wasm: サーバーの応答が途中で切れました / the server\'s answer broken off (' +
      error.message + '): reload the page');
  }
}

// The single file holds the program gzip-compressed, in base64: the
// browser's own decompression (DecompressionStream) inflates it.
async function embeddedProgram(text) {
  try {
    const compressed = Uint8Array.from(atob(text.trim()), c => c.charCodeAt(0));
    const inflated = new Blob([compressed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(inflated).arrayBuffer());
  } catch {
    throw new LoadError(kDamaged);
  }
}

// The program compiled. from: embedded, the text inside the single file
// (see embeddedProgram), or null for the folder's perudan.wasm, fetched
// with fetch; caches,
// the browser's (undefined where it has none); check, what the program
// must be (this build's).
export async function compileProgram({ embedded, fetch, caches, check = kProgramCheck }) {
  if (typeof WebAssembly !== 'object') {
    throw new LoadError('このブラウザーは WebAssembly を実行できません / this browser cannot run WebAssembly');
  }
  const ours = bytes => bytes.length + ':' + crc32(bytes) === check;
  let bytes = await (embedded !== null ? embeddedProgram(embedded) : fetchProgram(fetch, 'default'));
  if (!ours(bytes)) {
    if (embedded !== null) throw new LoadError(kDamaged);
    // Once more past the browser's cache, which may hold an older one.
    bytes = await fetchProgram(fetch, 'reload').catch(() => bytes);
  }
  if (!ours(bytes)) {
    if (caches) {
      for (const key of await caches.keys()) if (key.startsWith('perudan ')) await caches.delete(key);
    }
    throw new LoadError(kOtherBuild);
  }
  return WebAssembly.compile(bytes);
}

// The security policy's last refusal of the document, other than of an
// inline script, which is none of the page's (the page has none).
export function policyRefusals(document) {
  let refusal = null;
  document.addEventListener('securitypolicyviolation', event => {
    if (event.blockedURI !== 'inline') refusal = event;
  });
  return () => refusal;
}

// What stopped the load, most telling first: the policy (refusal: its
// last one; its reports may come a turn after the error), then the error
// itself; embedded: the program is inside the page.
export function loadFailure(error, { refusal, embedded }) {
  if (refusal || /Content.Security.Policy/i.test(error.message)) {
    const what = refusal ? refusal.effectiveDirective + (refusal.blockedURI ? ' ' + refusal.blockedURI : '')
      : error.message;
    return 'セキュリティポリシーが拒否しました / refused by the security policy (' + what +
      '): the server\'s policy must allow the page\'s own files and \'wasm-unsafe-eval\'';
  }
  if (error instanceof LoadError) return error.message;
  if (error instanceof WebAssembly.LinkError) {
    return 'perudan.js と perudan.wasm の版が違います / perudan.js and perudan.wasm come from ' +
      'different builds: reload the page';
  }
  if (error instanceof WebAssembly.CompileError && embedded) return kDamaged;
  return error.message;
}

// The failure note's text. Only a program that could not be loaded, or
// that its runtime stopped, ends there; the program's own ends are
// statuses. fromFile: the note for a folder page opened as a file, which
// no fetch can help (null elsewhere); the rest as for loadFailure.
export function failureText(error, { fromFile, ...how }) {
  if (error instanceof RunFailure) {
    return 'perudan が止まりました / perudan stopped: ' + error.message + '; 「もう一度」で最初から / "Start again" starts it anew';
  }
  return fromFile || 'perudan を読み込めません / cannot load perudan: ' + loadFailure(error, how);
}

// The offline copy, where the browser allows workers (https:// and
// localhost; not a plain http:// intranet, not a file); elsewhere the
// page works as it does without one.
export function keepOffline(navigator) {
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
