#!/usr/bin/env bash
# The README's first commands, in their order, on a fresh clone of this
# repository: build and run (--version), install into a prefix, and the
# installed program headless. The build is a whole one from nothing.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source_root=$(cd "$here/../.." && pwd)
if ! git -C "$source_root" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skipped: the sources are not a git repository"
  exit 0
fi

# The README gives these commands, in this order.
readme=$(grep -nE '^(\./scripts/build-and-run\.sh|cmake --install build --prefix)' "$source_root/README.md")
[[ $readme == *"./scripts/build-and-run.sh"*$'\n'*"cmake --install build --prefix"* ]] ||
  fail "the README no longer gives build-and-run.sh, then cmake --install: $readme"

git clone --quiet "$source_root" "$tmp/clone" || fail "git clone"
cd "$tmp/clone" || exit 1
started=$(date +%s)
version=$(./scripts/build-and-run.sh --version 2>"$tmp/build.log")
status=$?
echo "build-and-run.sh on a fresh clone: $(($(date +%s) - started)) s on $(nproc) cores"
expect_eq "build-and-run.sh --version" "0|perudan 1.0.0" "$status|$version"
((status == 0)) || tail -20 "$tmp/build.log" >&2

prefix=$tmp/prefix
cmake --install build --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$tmp/install.log")"
for file in bin/perudan lib/perudan/perudan-png.so lib/perudan/perudan-terminal.so share/man/man1/perudan.1.gz share/applications/perudan.desktop; do
  [ -e "$prefix/$file" ] || fail "cmake --install did not install $file"
done

cd "$tmp" || exit 1
bin=$prefix/bin/perudan
run_ok 'x\033'
expect_eq "the installed program's farewell" " ご利用ありがとうございました" "$(head -1 <<<"$out")"

e2e_finish readme_commands
