#!/usr/bin/env bash
# Installs what is missing, builds perudan into build/ (the program, its
# front-end modules and the files `cmake --install build` installs) and
# starts it with this script's arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh build
cmake -S . -B build >/dev/null
# Build messages go to standard error, so that the program's own output
# (the headless screen dump) can be piped on its own.
cmake --build build -j"$(nproc)" >&2
exec ./build/perudan "$@"
