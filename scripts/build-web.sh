#!/usr/bin/env bash
# Installs what is missing, builds the WebAssembly program and its page
# into build-web/page/ (index.html, page.js and its modules, page.css, perudan.js,
# perudan.wasm, the manifest, icons and offline worker, and a .gz and a .br
# copy of each compressible file): a static folder for any web server
# (scripts/serve-web.sh); and build-web/perudan.html, the page in one file
# that opens from disk.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh web
# The glyph and Shift-JIS generator runs here, so it is built natively.
cmake -S . -B build-web/host -DPERUDAN_TESTS=OFF -DPERUDAN_WINDOW=OFF >/dev/null
cmake --build build-web/host -j"$(nproc)" --target perudan_glyphgen >&2
# Debian's emscripten finds its JavaScript optimiser's acorn only here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DPERUDAN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
  -DPERUDAN_GLYPHGEN="$PWD/build-web/host/tools/perudan_glyphgen" >/dev/null
cmake --build build-web -j"$(nproc)" >&2
echo "build-web/page: index.html and the program; serve it with scripts/serve-web.sh" >&2
echo "build-web/perudan.html: the page in one file, to open from disk" >&2
