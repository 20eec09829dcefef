// The offline glue: the program checked against this build's before it
// runs, fetched or decoded from the single file, and the notes that say
// why it could not be had.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';

import { LoadError, RunFailure, compileProgram, crc32, failureText, kDamaged, kOtherBuild, loadFailure }
  from '../../src/frontends/web/page/offline.js';

// The smallest WebAssembly module, and what the build writes in for it.
const program = Uint8Array.of(0, 0x61, 0x73, 0x6D, 1, 0, 0, 0);
const check = program.length + ':' + crc32(program);
const base64 = bytes => Buffer.from(bytes).toString('base64');
// As the single file holds it: gzip-compressed, in base64.
const embeddedText = bytes => base64(gzipSync(bytes));

// A server that answers each fetch with the next of `answers` (bytes, a
// status, 'cut' for a body that breaks off, or an error to throw), recording the cache mode asked for.
function server(...answers) {
  const asked = [];
  const fetch = async (url, { cache }) => {
    asked.push(url + ' ' + cache);
    const answer = answers.shift();
    if (answer instanceof Error) throw answer;
    if (typeof answer === 'number') {
      return { ok: false, status: answer, statusText: answer >= 500 ? 'Internal Server Error' : 'Not Found' };
    }
    if (answer === 'cut') return { ok: true, arrayBuffer: async () => { throw new TypeError('network error'); } };
    return { ok: true, arrayBuffer: async () => answer.buffer };
  };
  return { fetch, asked };
}

// The browser's kept copies, of this page and of others.
function keptCopies(...keys) {
  return { keys: async () => [...keys], delete: async key => keys.splice(keys.indexOf(key), 1) };
}

test('CRC-32 as eight hex digits', () => {
  assert.equal(crc32(new TextEncoder().encode('123456789')), 'cbf43926');
  assert.equal(crc32(new Uint8Array(0)), '00000000');
});

test('the program inside the single file runs only when whole', async () => {
  assert.ok(await compileProgram({ embedded: ' ' + embeddedText(program) + '\n', check }) instanceof WebAssembly.Module);
  const compressed = gzipSync(program);
  const altered = Uint8Array.from(compressed);
  altered[12] ^= 1;
  for (const [name, embedded] of [['empty', ''], ['not base64', '*AAA'], ['not compressed', base64(program)],
                                  ['compressed, cut short', base64(compressed.subarray(0, compressed.length - 3))],
                                  ['compressed, altered', base64(altered)],
                                  ['another program', embeddedText(Uint8Array.of(0, 0x61, 0x73, 0x6D, 2, 0, 0, 0))]]) {
    const { fetch, asked } = server(program);
    await assert.rejects(compileProgram({ embedded, fetch, check }), new LoadError(kDamaged), name);
    assert.deepEqual(asked, [], name + ': nothing fetched');
  }
});

test('the folder\'s program is fetched, past the browser\'s cache when stale, and refused when of another build', async () => {
  const other = Uint8Array.of(0, 0x61, 0x73, 0x6D, 1, 0, 0, 0, 0);
  let { fetch, asked } = server(program);
  assert.ok(await compileProgram({ embedded: null, fetch, check }) instanceof WebAssembly.Module);
  assert.deepEqual(asked, ['perudan.wasm default']);

  ({ fetch, asked } = server(other, program));
  assert.ok(await compileProgram({ embedded: null, fetch, check }) instanceof WebAssembly.Module, 'stale in the cache');
  assert.deepEqual(asked, ['perudan.wasm default', 'perudan.wasm reload']);

  // Another build both times: this page's kept copies go, others' stay.
  const caches = keptCopies('perudan http://a/ 1234', 'perudan http://a/ 5678', 'another app');
  ({ fetch } = server(other, other));
  await assert.rejects(compileProgram({ embedded: null, fetch, caches, check }), new LoadError(kOtherBuild));
  assert.deepEqual(await caches.keys(), ['another app']);
  // Offline the second time: the first answer stands.
  ({ fetch } = server(other, new TypeError('Failed to fetch')));
  await assert.rejects(compileProgram({ embedded: null, fetch, check }), new LoadError(kOtherBuild));
});

test('what stopped a running program is named, never left blank', () => {
  const cases = [  // what was thrown, what the note says of it
    [new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded'),
     'メモリー不足 / out of memory: RangeError: WebAssembly.Memory.grow(): Maximum memory size exceeded'],
    [new WebAssembly.RuntimeError(''), 'RuntimeError'],
    [new Error('Aborted(OOM)'), 'メモリー不足 / out of memory: Error: Aborted(OOM)'],
    [12345, '12345'],  // a C++ exception nothing caught, as the runtime throws it
    [Object.assign(new Error(''), { name: '' }), 'an error without a name'],
  ];
  for (const [thrown, said] of cases) assert.equal(new RunFailure(thrown).message, said, String(thrown));
});

test('a program that cannot be fetched is named with the cause', async () => {
  const cases = [  // the server's answer, what the note says
    [new TypeError('Failed to fetch'), 'perudan.wasm を取得できません / cannot fetch perudan.wasm (Failed to fetch): ' +
      'no network, and no copy kept from an earlier visit'],
    [404, 'perudan.wasm: 404 Not Found — サーバーにファイルがありません / the server lacks the file: copy the whole folder'],
    [500, 'perudan.wasm: 500 Internal Server Error — サーバーのエラーです / the server failed to send it: reload the ' +
      'page later, or tell whoever runs the server'],
    ['cut', 'perudan.wasm: サーバーの応答が途中で切れました / the server\'s answer broken off (network error): reload the page'],
  ];
  for (const [answer, said] of cases) {
    await assert.rejects(compileProgram({ embedded: null, fetch: server(answer).fetch, check }), new LoadError(said));
  }
});

test('the failure note names what stopped the program, most telling first', () => {
  const refusal = { effectiveDirective: 'script-src', blockedURI: 'wasm-eval' };
  const fromFile = 'perudan を読み込めません / cannot load perudan: open perudan.html';
  const load = 'perudan を読み込めません / cannot load perudan: ';
  const policy = '): the server\'s policy must allow the page\'s own files and \'wasm-unsafe-eval\'';
  const cases = [  // what happened, the error, how, the note
    ['refused by the policy', new WebAssembly.CompileError('x'), { refusal },
     load + 'セキュリティポリシーが拒否しました / refused by the security policy (script-src wasm-eval' + policy],
    ['the policy named only in the error', new Error('Refused: Content Security Policy'), {},
     load + 'セキュリティポリシーが拒否しました / refused by the security policy (Refused: Content Security Policy' +
       policy],
    ['a load error', new LoadError(kOtherBuild), {}, load + kOtherBuild],
    ['perudan.js of another build', new WebAssembly.LinkError('import'), {},
     load + 'perudan.js と perudan.wasm の版が違います / perudan.js and perudan.wasm come from different builds: ' +
       'reload the page'],
    ['the single file\'s program not WebAssembly', new WebAssembly.CompileError('bad magic'), { embedded: true },
     load + kDamaged],
    ['the folder\'s program not WebAssembly', new WebAssembly.CompileError('bad magic'), { embedded: false },
     load + 'bad magic'],
    ['the folder opened as a file', new LoadError('cannot fetch'), { fromFile, refusal }, fromFile],
    ['stopped while running', new RunFailure(new WebAssembly.RuntimeError('unreachable')), { fromFile },
     'perudan が止まりました / perudan stopped: RuntimeError: unreachable; 「もう一度」で最初から / "Start again" starts it anew'],
  ];
  for (const [name, error, how, note] of cases) {
    assert.equal(failureText(error, { fromFile: null, refusal: null, embedded: false, ...how }), note, name);
  }
  assert.equal(loadFailure(new LoadError('x'), { refusal: null, embedded: false }), 'x');
});
