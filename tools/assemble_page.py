#!/usr/bin/env python3
"""Assembles the web page around the linked program (perudan.js and
perudan.wasm, already in PAGE_DIR): the page's files with what only the
build knows written in, the icons, a .gz and a .br copy of each
compressible file, and SINGLE, the whole page as one HTML file, its
modules made one plain script.

Usage: assemble_page.py SOURCE_DIR ICON_DIR PAGE_DIR SINGLE BROTLI LANGUAGES_H

SOURCE_DIR holds index.html, page.js (the entry module) and the modules it
imports, module-refusal.js, page.css, service-worker.js and
perudan.webmanifest; ICON_DIR the icons perudan-192.png, perudan-512.png
and perudan-maskable.png; BROTLI is the brotli command. LANGUAGES_H is the
program's list of languages, from which the module languages.js is
written (tools/languages_js.py).
"""
import base64
import gzip
import hashlib
import os
import re
import subprocess
import sys
import zlib

import languages_js

ICONS = ['perudan-192.png', 'perudan-512.png', 'perudan-maskable.png']
COMPRESSIBLE = ('.html', '.js', '.css', '.wasm', '.webmanifest')


def fail(message):
    sys.exit('assemble_page.py: ' + message)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    """Whole or not at all, and untouched when unchanged (its time stays,
    so a server's validators and the browser's cache stay valid)."""
    if os.path.exists(path) and read(path) == data:
        return
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def substitute(text, old, new, what):
    """text with old replaced by new, where old occurs exactly once."""
    if text.count(old) != 1:
        fail(f'{what}: expected one {old!r}, found {text.count(old)}')
    return text.replace(old, new)


def program_check(wasm):
    """What offline.js compares the program it got with: size and CRC-32."""
    return f'{len(wasm)}:{zlib.crc32(wasm):08x}'


def build_digest(page_dir, files):
    digest = hashlib.sha256()
    for name in files:
        data = read(os.path.join(page_dir, name))
        digest.update(f'{name}\0{len(data)}\0'.encode() + data)
    return digest.hexdigest()[:16]


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def inline_script(text):
    # Inside <script>, only "</script" (and "<!--", which changes how the
    # parser looks for it) could end the script early.
    if re.search(r'</script|<!--', text, re.IGNORECASE):
        fail('a script holds "</script" or "<!--" and cannot be inlined')
    return text


# The page's modules import and export in one way only, which bundle()
# understands: `import { a, b } from './name.js';` on a line of its own and
# `export` before a top-level function, class or const of one name.
IMPORT = re.compile(r"^import \{([\w$, ]*)\} from '\./([\w-]+\.js)';\n", re.MULTILINE)
EXPORT = re.compile(r'^export (?:async function|function|class|const) ([\w$]+)\b', re.MULTILINE)


def modules(source, entry):
    """The modules entry needs, each after those it imports, entry last:
    (name, text) pairs; source(name) reads one."""
    ordered, visiting = {}, set()

    def visit(name):
        if name in ordered:
            return
        if name in visiting:
            fail(f'{name}: modules import each other in a circle')
        visiting.add(name)
        text = source(name)
        for _, imported in IMPORT.findall(text):
            visit(imported)
        ordered[name] = text
    visit(entry)
    return list(ordered.items())


def bundle(ordered):
    """The modules as one plain script that runs as they do: each in a
    scope of its own, its exports an object, its imports taken from those."""
    def variable(name):
        return 'module_' + re.sub(r'\W', '_', name[:-len('.js')])

    parts = ["'use strict';\n(() => {\n"]
    for index, (name, text) in enumerate(ordered):
        exports = EXPORT.findall(text)
        body = EXPORT.sub(lambda match: match.group(0)[len('export '):], text)
        body = IMPORT.sub(lambda match: f'const {{{match.group(1)}}} = {variable(match.group(2))};\n', body)
        if re.search(r'^\s*(import|export)\b', body, re.MULTILINE):
            fail(f'{name}: an import or export other than `import {{ ... }} from \'./name.js\';` and '
                 '`export function|class|const name`')
        if index == len(ordered) - 1:
            parts.append(body)
        else:
            parts.append(f'const {variable(name)} = (() => {{\n{body}return {{ {", ".join(exports)} }};\n}})();\n')
    parts.append('})();\n')
    return ''.join(parts)


def single_file(index, css, program_js, page_js, wasm):
    """index.html with its style sheet, scripts and program inside, and a
    policy that allows exactly those inline parts. page_js: the page's
    modules as one plain script."""
    html = substitute(index, '<link rel="manifest" href="perudan.webmanifest">\n', '', 'index.html')
    html = substitute(html, '<link rel="stylesheet" href="page.css">', '<style>' + css + '</style>', 'index.html')
    program_js, page_js = inline_script(program_js), inline_script(page_js)
    # The program as a data block, which no browser runs and no policy
    # governs: gzip-compressed (a third of its size, which base64 makes a
    # third larger again), with no time or name inside; offline.js decodes
    # and inflates it.
    program = ('<script type="application/octet-stream" id="perudan-program">' +
               base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode() + '</script>')
    html = substitute(html, '<script src="perudan.js"></script>', '<script>' + program_js + '</script>', 'index.html')
    # Inline, the modules run as one plain script, which no browser refuses.
    html = substitute(html, '<script type="module" src="page.js"></script>\n<script src="module-refusal.js"></script>',
                      program + '\n<script>' + page_js + '</script>', 'index.html')
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', html)
    if not policy:
        fail('index.html has no Content-Security-Policy <meta>')
    single_policy = ("default-src 'none'; script-src " + source_hash(program_js) + ' ' + source_hash(page_js) +
                     " 'wasm-unsafe-eval'; style-src " + source_hash(css) +
                     "; img-src data: blob:; base-uri 'none'; form-action 'none'")
    return html[:policy.start(1)] + single_policy + html[policy.end(1):]


def compress(page_dir, brotli):
    for name in sorted(os.listdir(page_dir)):
        path = os.path.join(page_dir, name)
        if not name.endswith(COMPRESSIBLE):
            continue
        # No time or name inside, so equal files give equal copies.
        write(path + '.gz', gzip.compress(read(path), 9, mtime=0))
        # Brotli's best takes seconds for the program: only a stale copy is redone.
        kept = subprocess.run([brotli, '--decompress', '--stdout', path + '.br'], capture_output=True)
        if kept.returncode != 0 or kept.stdout != read(path):
            write(path + '.br', subprocess.run([brotli, '--quality=11', '--stdout', path], capture_output=True,
                                               check=True).stdout)


def main():
    if len(sys.argv) != 7:
        fail('usage: assemble_page.py SOURCE_DIR ICON_DIR PAGE_DIR SINGLE BROTLI LANGUAGES_H')
    source_dir, icon_dir, page_dir, single, brotli, languages_h = sys.argv[1:]
    generated = {'languages.js': languages_js.languages_js(read(languages_h).decode())}

    def source(name):
        return generated[name] if name in generated else read(os.path.join(source_dir, name)).decode()

    wasm = read(os.path.join(page_dir, 'perudan.wasm'))
    page_modules = modules(source, 'page.js')
    if 'offline.js' not in dict(page_modules):
        fail('page.js: offline.js, which checks the program, is not among its modules')
    page_modules = [(name, substitute(text, '@PERUDAN_PROGRAM_CHECK@', program_check(wasm), name)
                     if name == 'offline.js' else text) for name, text in page_modules]
    index, css = source('index.html'), source('page.css')
    for name, text in (('index.html', index), ('page.css', css), ('module-refusal.js', source('module-refusal.js')),
                       ('perudan.webmanifest', source('perudan.webmanifest')), *page_modules):
        write(os.path.join(page_dir, name), text.encode())
    for name in ICONS:
        write(os.path.join(page_dir, name), read(os.path.join(icon_dir, name)))

    worker = source('service-worker.js')
    listed = re.search(r'const kFiles = \[([^\]]*)\];', worker)
    if not listed:
        fail('service-worker.js: no kFiles list')
    files = re.findall(r"'([^']+)'", listed.group(1))
    left_out = [name for name, _ in page_modules if name not in files]
    if left_out or 'module-refusal.js' not in files:
        fail('service-worker.js: kFiles leaves out ' + ', '.join(left_out or ['module-refusal.js']) +
             ', without which the page does not run offline')
    worker = substitute(worker, '@PERUDAN_BUILD@', build_digest(page_dir, files), 'service-worker.js')
    digests = ' '.join(name + ':' + hashlib.sha256(read(os.path.join(page_dir, name))).hexdigest() for name in files)
    worker = substitute(worker, '@PERUDAN_DIGESTS@', digests, 'service-worker.js')
    write(os.path.join(page_dir, 'service-worker.js'), worker.encode())

    write(single, single_file(index, css, read(os.path.join(page_dir, 'perudan.js')).decode(),
                              bundle(page_modules), wasm).encode())
    compress(page_dir, brotli)


if __name__ == '__main__':
    main()
