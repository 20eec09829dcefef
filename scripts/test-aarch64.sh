#!/usr/bin/env bash
# perudan on another processor: the program and its tests cross-built for
# aarch64 (the software extended type; headless only) into build-aarch64/
# and run under qemu-user: the unit tests and the headless end-to-end
# tests, then the same sessions on x86-64 (build/perudan) and on aarch64,
# whose screens, messages, exit statuses and PNGs must agree byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh build aarch64
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPERUDAN_WINDOW=OFF -DPERUDAN_TERMINAL=OFF >/dev/null
cmake --build build-aarch64 -j"$(nproc)"
# Left out: the test whose forked child raises a fatal signal (qemu-user
# 7.2 hangs there); the installation and the Debian package, which belong
# to the build machine; the process-boundary test, which reads the visible
# command line from /proc, where qemu-user shows its own (the terminal
# tests are not built without the terminal front-end). A hang anywhere
# else fails after 300 s.
ctest --test-dir build-aarch64 -j"$(nproc)" --output-on-failure --timeout 300 \
  -E '^(OutputFileTest\.EndingSignalsAndExitLeaveNoTemporary|e2e_(install|package|process_boundary)_test)$'

cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target perudan

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# name, keys (printf %b), arguments
sessions=(
  "default flight|x|"
  "Slow flight|x----------------------\r|"
  "speed 80, angle 33.3|x \r80\r \r33.3\r\x1b\r|"
  "speed 47.9, angle -123.456, one instant| \r47.9\r \r-123.456\r \r3.21\r|alice pw"
  "angle beyond 2^31 rad|x \r \r1e12\r\x1b\r|"
  "overflow|x \r1e20\r\x1b\r|"
)
failures=0
for session in "${sessions[@]}"; do
  IFS='|' read -r name keys args <<<"$session"
  for arch in x86-64 aarch64; do
    bin=build/perudan
    [ "$arch" = aarch64 ] && bin=build-aarch64/perudan-emulated
    out="$tmp/$arch"
    mkdir -p "$out"
    status=0
    # shellcheck disable=SC2086  # the arguments are words
    printf '%b' "$keys" | "$bin" --ui=headless --screenshot="$out/screen.png" --graphics-png="$out/graphics.png" \
      $args >"$out/stdout" 2>"$out/stderr" || status=$?
    echo "$status" >"$out/status"
  done
  if diff -r "$tmp/x86-64" "$tmp/aarch64" >/dev/null; then
    echo "same on aarch64: $name"
  else
    echo "DIFFERENT on aarch64: $name"
    diff -r "$tmp/x86-64" "$tmp/aarch64" | head -20 || true
    failures=$((failures + 1))
  fi
  rm -rf "$tmp/x86-64" "$tmp/aarch64"
done
[ "$failures" -eq 0 ]
