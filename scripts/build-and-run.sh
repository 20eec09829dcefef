#!/usr/bin/env bash
# Installs what is missing, builds perudan into build/ and starts it with
# this script's arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target perudan
exec ./build/perudan "$@"
