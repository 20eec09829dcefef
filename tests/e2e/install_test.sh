#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the files a Debian user expects,
# the installed program run headless, and both front-end modules found in
# PREFIX/lib/perudan (the terminal in tmux, the window under Xvfb). The
# manual page names every option of --help, and each of its named values;
# the desktop entry validates.
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
build=$(dirname "$bin")
prefix=$tmp/prefix
socket="perudan-install-test-$$"
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() { tm kill-server 2>/dev/null; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(cat "$tmp/install.log")"
window_module=""
[ -e "$build/perudan-window.so" ] && window_module=lib/perudan/perudan-window.so
expect_file "installed files" <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) <<EOF
$(printf '%s\n' bin/perudan lib/perudan/perudan-terminal.so $window_module share/applications/perudan.desktop \
  share/doc/perudan/changelog.gz share/doc/perudan/copyright share/icons/hicolor/256x256/apps/perudan.png \
  share/man/man1/perudan.1.gz | sed '/^$/d' | sort)
EOF

# Headless, from another working directory, through a symbolic link as
# from a folder on PATH: the modules are found from the real executable.
ln -s "$prefix/bin/perudan" "$tmp/perudan"
bin=$tmp/perudan
cd "$tmp" || exit 1
run_ok 'x\033'
expect_eq "installed farewell" " ご利用ありがとうございました" "$(head -1 <<<"$out")"

# The manual page lists every option that --help lists.
man_text=$(zcat "$prefix/share/man/man1/perudan.1.gz" | sed 's/\\-/-/g')
for option in $("$bin" --help | grep -oE '^  --[a-z-]+' | sort -u); do
  grep -qF -- "$option" <<<"$man_text" || fail "the manual page does not mention $option"
  # An option with named values (--ui's front-ends, --language's
  # languages) names each of them in --help's entry and the manual's, as
  # its error message lists them.
  choices=$("$bin" "$option=?" 2>&1 | head -1 | sed -n 's/.* (\([a-z0-9:]*\(, [a-z0-9:]*\)* or [a-z0-9:]*\))$/\1/p')
  help_entry=$("$bin" --help | awk -v o="$option" 'index($0, "  " o) == 1 {on = 1; print; next} /^  --|^$/ {on = 0} on')
  man_entry=$(awk -v o="$option" '/^\.TP/ {on = 0} index($0, o) {on = 1} on' <<<"$man_text")
  for choice in ${choices//,/} ; do
    [ "$choice" = or ] && continue
    grep -qwF -- "$choice" <<<"$help_entry" || fail "--help does not name $option's $choice"
    grep -qwF -- "$choice" <<<"$man_entry" || fail "the manual page does not name $option's $choice"
  done
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/perudan.desktop" >"$tmp/desktop" 2>&1 ||
    fail "desktop entry: $(cat "$tmp/desktop")"
  [ ! -s "$tmp/desktop" ] || fail "desktop entry: $(cat "$tmp/desktop")"
fi

# The terminal module: the title in tmux, then Ctrl-C (status 130).
tm new-session -d -s main -x 100 -y 30 \
  "env TERM=xterm-256color $bin --ui=terminal 2>$tmp/terminal.err; echo \$? >$tmp/terminal.status; sleep 600"
for _ in $(seq 100); do tm capture-pane -p -t main | grep -qF "ペルダン" && break; sleep 0.1; done
tm capture-pane -p -t main | grep -qF "ペルダン" || fail "installed terminal front-end: no title: $(cat "$tmp/terminal.err")"
tm send-keys -t main C-c
for _ in $(seq 50); do [ -s "$tmp/terminal.status" ] && break; sleep 0.1; done
expect_eq "installed terminal front-end after Ctrl-C" 130 "$(cat "$tmp/terminal.status" 2>/dev/null)"

# The window module: a window appears, then Ctrl-C (status 130).
if [ -n "$window_module" ]; then
  start_xvfb window || fail "Xvfb did not start: $xvfb_error"
  export DISPLAY=$xvfb_display
  # SDL's drivers leave allocations behind at exit (see scripts/sanitize.sh):
  # no leak check for the window in a sanitizer build.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$bin" --ui=window --scale=1 </dev/null >/dev/null 2>"$tmp/stderr" &
  pid=$!
  pids+=("$pid")
  # shellcheck source=x_lib.sh
  source "$here/x_lib.sh"
  if x_find; then
    x_break "installed window front-end after Ctrl-C"
  else
    fail "installed window front-end: no window: $(cat "$tmp/stderr")"
  fi
fi

e2e_finish install
