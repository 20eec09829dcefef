# shellcheck shell=bash
# Shared plumbing of the end-to-end scripts; each sources it and calls
# e2e_init "$@" first (its $1 is the perudan binary) and e2e_finish last.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=screens.sh
source "$here/screens.sh"

# e2e_init BINARY: sets $bin, a fresh $tmp removed on exit (after the
# script's own e2e_cleanup, if it defines one) and the failure count.
e2e_init() {
  bin=${1:?usage: $0 PATH_TO_PERUDAN}
  tmp=$(mktemp -d)
  failures=0
  # Patterns and string lengths count characters of the UTF-8 screens,
  # whatever locale the caller runs in.
  export LC_ALL=C.UTF-8
  # The scripts' Python imports the PNG reader of png_summary.py.
  export PYTHONPATH=$here${PYTHONPATH:+:$PYTHONPATH}
  trap e2e_exit EXIT
}

# Processes the script started (e2e_xvfb and its own, added to the
# array), ended on exit.
pids=()

e2e_exit() {
  if declare -F e2e_cleanup >/dev/null; then e2e_cleanup || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}

# e2e_xvfb WIDTHxHEIGHT: the script's virtual X server (start_xvfb) with
# DISPLAY set to it; the script is skipped when the server does not start.
e2e_xvfb() {
  start_xvfb main "$1" || { echo "skipped: Xvfb did not start: $xvfb_error"; exit "$failures"; }
  DISPLAY=$xvfb_display
  export DISPLAY
}

# e2e_finish NAME: the verdict line; exit status 1 after any failure.
e2e_finish() {
  if ((failures > 0)); then
    echo "$1: $failures failure(s)" >&2
    exit 1
  fi
  echo "$1: all passed"
  exit 0
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# invoke KEYS [ARG...]: the binary with exactly these arguments, KEYS as
# printf %b escapes on standard input. Sets $status, and $out and $err
# (kept whole in $tmp/out and $tmp/err).
invoke() {
  local keys=$1
  shift
  status=0
  printf '%b' "$keys" | "$bin" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
  # shellcheck disable=SC2034  # read by the scripts
  out=$(<"$tmp/out") err=$(<"$tmp/err")
}

# run KEYS [ARG...]: invoke on the headless front-end.
run() {
  invoke "$1" --ui=headless "${@:2}"
}

# run_ok KEYS [ARG...]: run, and a failure unless the status is 0.
run_ok() {
  run "$@"
  expect_status "keys '$1'" 0
}

expect_status() {  # WHAT STATUS
  [[ $status == "$2" ]] || fail "$1: exit status $status, expected $2"
}

expect_eq() {  # WHAT EXPECTED ACTUAL
  [[ $2 == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

# expect_file MESSAGE FILE: FILE against the text on standard input; on a
# difference, MESSAGE and the diff.
expect_file() {
  if ! diff -u --label expected --label actual - "$2" >"$tmp/diff"; then
    fail "$1"
    cat "$tmp/diff" >&2
  fi
}

# expect_screen WHAT: the whole dump against standard input.
expect_screen() {
  expect_file "$1: screen differs" "$tmp/out"
}

# expect_rows WHAT FIRST LAST: those rows of the dump against standard input.
expect_rows() {
  expect_file "$1: rows $2-$3 differ" <(sed -n "$2,$3p" "$tmp/out")
}

# same_png A B: both PNG files hold the same pixels.
same_png() {
  python3 -c 'import sys; from png_summary import read_png; sys.exit(read_png(sys.argv[1]) != read_png(sys.argv[2]))' "$1" "$2"
}

png_summary() {  # FILE [ROW...]
  python3 "$here/png_summary.py" "$@"
}

# wait_for TEXT: until the script's own `screen` (a tmux capture) shows
# TEXT, 10 s at most.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "screen never showed '$1'"
  screen >&2
  return 1
}

# start_xvfb NAME [WIDTHxHEIGHT]: an Xvfb on a free display (-displayfd
# reports it once the server is ready), 1280x1024 unless told, ended on
# exit; sets $xvfb_display (":N") and $xvfb_pid, or returns 1 with the
# server's last words in $xvfb_error. The server never resets: one that
# does, when its last client goes, refuses whoever connects meanwhile
# and forgets the root window's properties.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${2:-1280x1024}x24" -nolisten tcp -noreset 3>"$tmp/$1.display" 2>"$tmp/$1.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  for _ in $(seq 600); do [ -s "$tmp/$1.display" ] && break; sleep 0.1; done
  if [ ! -s "$tmp/$1.display" ]; then
    # shellcheck disable=SC2034  # read by the scripts
    xvfb_error=$(tail -1 "$tmp/$1.log")
    return 1
  fi
  xvfb_display=:$(head -1 "$tmp/$1.display")
}
