#!/usr/bin/env bash
# Builds perudan and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test fuzz
cmake -S . -B build-asan -DPERUDAN_TESTS=ON -DPERUDAN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
window_test='^e2e_window'
# SDL's X11, D-Bus and GL drivers leave allocations behind at exit, some in
# libraries already unloaded (so no suppression can name them): the window
# tests alone run without the leak check, every other test with it.
ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 \
  ctest --test-dir build-asan -R "$window_test" --output-on-failure
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
  ctest --test-dir build-asan -E "$window_test" -j"$(nproc)" --output-on-failure
