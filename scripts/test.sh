#!/usr/bin/env bash
# Installs what is missing, builds perudan and its tests into build/ and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test
cmake -S . -B build -DPERUDAN_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build -j"$(nproc)" --output-on-failure
