#!/usr/bin/env bash
# `cpack -G DEB`: the package's Depends name the Debian package of every
# library that its executable and modules link, lintian finds no error
# (its warnings are printed), and the unpacked program runs.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
build=$(dirname "$bin")

# Into a folder of its own, so that parallel runs of this test do not meet.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$tmp/cpack.log")"
deb=$(find "$tmp/package" -maxdepth 1 -name 'perudan_*.deb' | head -1)
if [ -z "$deb" ]; then
  fail "no .deb was made"
  e2e_finish package
fi

dpkg-deb -x "$deb" "$tmp/root"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/ *(.*//; s/^ *//' | sort -u)
for file in "$tmp/root/usr/bin/perudan" "$tmp/root"/usr/lib/perudan/*.so; do
  for library in $(objdump -p "$file" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib {print $NF; exit}')
    package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$package" ] || package=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
    grep -qxF -- "$package" <<<"$depends" ||
      fail "${file#"$tmp"/root} links $library (package '$package'), which Depends does not name: $depends"
  done
done

bin=$tmp/root/usr/bin/perudan
run_ok 'x\033'
expect_eq "unpacked farewell" " ご利用ありがとうございました" "$(head -1 <<<"$out")"
run '' --ui=terminal
[[ $err == *"must be a terminal"* ]] || fail "unpacked terminal module not loaded: $err"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>/dev/null
  if grep -q '^E:' "$tmp/lintian"; then
    fail "lintian errors:"
    grep '^E:' "$tmp/lintian" >&2
  fi
  grep '^W:' "$tmp/lintian" | sed 's/^/lintian /'
else
  fail "lintian is not installed (scripts/install-deps.sh test)"
fi

e2e_finish package
