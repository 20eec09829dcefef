#!/usr/bin/env bash
# libFuzzer targets of fuzz/, built with clang++, ASan and UBSan in
# build-fuzz/.
#
#   scripts/fuzz.sh                  every target over its committed seed
#                                    corpus, then 5 s of fuzzing each (CI)
#   scripts/fuzz.sh TARGET [SECONDS] a fuzzing session (default 300 s) on
#                                    format_float, scanf, key_decoder,
#                                    text_writer, printf, program or
#                                    extended; new inputs go to
#                                    build-fuzz/corpus/TARGET, findings to
#                                    build-fuzz/findings/TARGET
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(format_float scanf key_decoder text_writer printf program extended)
build=build-fuzz

if [ $# -gt 0 ] && [[ ! " ${targets[*]} " =~ " $1 " ]]; then
  echo "fuzz.sh: unknown target '$1' (one of: ${targets[*]})" >&2
  exit 2
fi

./scripts/install-deps.sh test fuzz
CXX=clang++ cmake -S . -B "$build" -DPERUDAN_FUZZ=ON -DPERUDAN_SANITIZE=ON \
  -DPERUDAN_TESTS=OFF -DPERUDAN_WINDOW=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# libFuzzer writes what it learns into its first corpus folder, so the
# committed seeds are only ever read.
fuzz() {
  local target=$1 seconds=$2 corpus=$3 findings=$4
  mkdir -p "$corpus" "$findings"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target"
}

if [ $# -gt 0 ]; then
  status=0
  fuzz "$1" "${2:-300}" "$build/corpus/$1" "$build/findings/$1" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "Finding in $build/findings/$1/: replay it with $build/fuzz/fuzz_$1 FILE;" \
      "once fixed, copy it to fuzz/corpus/$1/ as a regression seed." >&2
  fi
  exit "$status"
fi

passed=0 failed=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  mkdir -p "$(dirname "$log")"
  scratch="$build/ci-corpus/$target"
  rm -rf "$scratch"
  if fuzz "$target" 5 "$scratch" "$build/findings/$target" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "fuzz $target: ok ($(ls "$scratch" | wc -l) new inputs)"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED"
    tail -n 40 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
