#!/usr/bin/env bash
# Installs what is missing, builds perudan and its tests into build/ and
# the web page into build-web/, and runs every test (the page's in
# headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test
./scripts/build-web.sh
cmake -S . -B build -DPERUDAN_TESTS=ON -DPERUDAN_WEB_PAGE="$PWD/build-web/page"
cmake --build build -j"$(nproc)"
ctest --test-dir build -j"$(nproc)" --output-on-failure
