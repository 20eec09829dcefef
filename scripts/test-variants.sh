#!/usr/bin/env bash
# The whole suite again in the builds CI adds to scripts/test.sh's (gcc at
# the release level, hardware extended type): clang at -O0 with the
# software extended type, and clang at the release level with the hardware
# one. The extended type's unit tests run on both types in every build, so
# the two builds cover each type with each compiler setting.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test fuzz

variant() {
  local build=$1
  shift
  CXX=clang++ cmake -S . -B "$build" -DPERUDAN_TESTS=ON "$@" >/dev/null
  cmake --build "$build" -j"$(nproc)"
  ctest --test-dir "$build" -j"$(nproc)" --output-on-failure
}

variant build-clang-O0-soft -DCMAKE_BUILD_TYPE=Debug -DPERUDAN_SOFT_EXTENDED=ON
variant build-clang-release -DCMAKE_BUILD_TYPE=Release
