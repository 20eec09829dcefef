#!/usr/bin/env bash
# The process boundary under hostile command lines, files, descriptors and
# signals: no program argument is ever shown, output files are written
# whole or not at all, closed standard descriptors and a non-blocking
# input are survived, and an ending signal is seen as that signal.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
bin=$(realpath "$bin")  # the table runs it from other folders

# --- command lines --------------------------------------------------------
# Each case: the arguments, the keys, the status, standard error, and the
# first line of the dump. The password s3cr3t (or a word holding it) must
# never appear on standard output or error, nor leave a file behind, and
# while the program waits /proc/PID/cmdline shows it as asterisks only.
python3 - "$bin" "$tmp" <<'PY' || fail "command-line table"
import os, subprocess, sys, time
binary, tmp = sys.argv[1], sys.argv[2]
ESC = b'\x1b'
def farewell(user, stars):
    return f' あなたの User ID は {user} 、 Passwordは {"*" * stars}です'
usage = "Try 'perudan --help'.\n"
cases = [
    # arguments, keys, status, stderr, first dump line
    (['alice', '--ui=s3cr3t'], ESC, 0, '', farewell('alice', 11)),
    (['alice', '--screenshot=s3cr3t'], ESC, 0, '', farewell('alice', 19)),
    (['alice', '--help'], ESC, 0, '', farewell('alice', 6)),
    (['--ui=headless', '--pace=0', 'alice', 's3cr3t'], ESC, 0, '', farewell('alice', 6)),
    (['--', '--user', '--s3cr3t'], ESC, 0, '', farewell('--user', 8)),
    # Not two arguments: the title screen, and no word is erased.
    (['alice', '--s3cr3t', 'third'], b'', 0, '', ''),
    # Errors before the program's arguments name only the option.
    (['--bogus', 'alice', 's3cr3t'], b'', 2, "perudan: unknown option '--bogus'\n" + usage, None),
    (['--pace=x', 'alice', 's3cr3t'], b'', 2,
     "perudan: invalid value 'x' for '--pace' (real, or a whole number from 0 to 100000)\n" + usage, None),
    # One line whose words depend on the build (a terminal module or none).
    (['--ui=terminal', 'alice', 's3cr3t'], b'', 1, None, None),
]
bad = 0
def check(what, ok, detail=''):
    global bad
    if not ok:
        print(f'FAIL: {what} {detail}', file=sys.stderr)
        bad += 1
for number, (args, keys, status, stderr, first_line) in enumerate(cases):
    name = ' '.join(args)
    cwd = os.path.join(tmp, f'case{number}')
    os.mkdir(cwd)
    process = subprocess.Popen([binary, '--ui=headless'] + args if args[0] != '--ui=terminal' else [binary] + args,
                               cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Under qemu-user /proc shows the emulator's own command line, out of
    # the program's reach.
    if status == 0 and not os.environ.get('PERUDAN_E2E_EMULATED'):
        # While it waits for the first key, the command line is final.
        expected = [a.encode() for a in args]
        if len(args) - (args[:2].count('--ui=headless') + args[:2].count('--pace=0') + args.count('--')) == 2:
            expected[-1] = b'*' * len(args[-1])
        shown = None
        for _ in range(100):
            with open(f'/proc/{process.pid}/cmdline', 'rb') as f:
                shown = f.read().split(b'\0')[2:-1]
            if shown == expected:
                break
            time.sleep(0.05)
        check(name, shown == expected, f'cmdline {shown}, expected {expected}')
    out, err = process.communicate(keys, timeout=30)
    out, err = out.decode(), err.decode()
    check(name, process.returncode == status, f'status {process.returncode}, expected {status}')
    if stderr is None:
        check(name, err.count('\n') == 1 and err.endswith('\n'), f'stderr {err!r}, not one line')
    else:
        check(name, err == stderr, f'stderr {err!r}, expected {stderr!r}')
    if first_line is not None:
        check(name, out.split('\n')[0] == first_line, f'first line {out.split(chr(10))[0]!r}')
    check(name, 's3cr3t' not in out + err, 'the password was shown')
    check(name, os.listdir(cwd) == [], f'left files {os.listdir(cwd)}')
sys.exit(1 if bad else 0)
PY

# --- output files: whole or not at all -------------------------------------
# keep_check NAME: keep.png still holds its bytes, and nothing else is left.
mkdir "$tmp/out_dir"
keep=$tmp/out_dir/keep.png
echo precious >"$keep"
keep_check() {
  expect_eq "$1: keep.png" precious "$(cat "$keep")"
  expect_eq "$1: folder" keep.png "$(ls -A "$tmp/out_dir")"
}

invoke "" --ui=terminal "--screenshot=$keep"
expect_status "no terminal" 1
keep_check "no terminal"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --ui=window "--graphics-png=$keep" </dev/null >/dev/null 2>&1 || status=$?
expect_status "no display" 1
keep_check "no display"

# A broken pipe when the screen is dumped: a pipe whose reader is gone.
python3 - "$bin" "$keep" <<'PY' || fail "broken pipe"
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
code = subprocess.call([sys.argv[1], '--ui=headless', '--screenshot=' + sys.argv[2]],
                       stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.DEVNULL)
if code != -13:
    sys.exit(f'ended with {code}, not by SIGPIPE')
PY
keep_check "broken pipe"

# One file named twice, also through a link or a roundabout path: refused
# before anything is written.
ln -s keep.png "$tmp/out_dir/link.png"
for other in "$keep" "$tmp/out_dir/link.png" "$tmp/out_dir/../out_dir/./keep.png"; do
  invoke "" "--screenshot=$keep" "--graphics-png=$other"
  expect_eq "same file as $other" "2||perudan: --screenshot and --graphics-png name the same file '$keep'" \
    "$status|$out|$err"
done
rm "$tmp/out_dir/link.png"
keep_check "same file"

# Ending signals while the program waits: the parent sees the death by
# that signal, the old file stays, no temporary file is left.
for signal in TERM HUP QUIT INT; do
  mkfifo "$tmp/keys"
  python3 "$here/exit_kind.py" "$tmp/ended" "$bin" --ui=headless "--screenshot=$keep" <"$tmp/keys" >/dev/null 2>&1 &
  exec 3>"$tmp/keys"
  for _ in $(seq 100); do [[ -s $tmp/ended.pid ]] && break; sleep 0.05; done
  pid=$(cat "$tmp/ended.pid")
  # Until its temporary file appears, it has not reached the wait.
  for _ in $(seq 100); do [[ $(ls -A "$tmp/out_dir" | wc -l) == 2 ]] && break; sleep 0.05; done
  kill "-$signal" "$pid"
  wait $!
  exec 3>&-
  expect_eq "kill -$signal" "signal SIG$signal" "$(cat "$tmp/ended")"
  keep_check "kill -$signal"
  rm -f "$tmp/keys" "$tmp/ended" "$tmp/ended.pid"
done

# A run that ends well replaces the file with the whole picture.
invoke "" --ui=headless "--screenshot=$keep"
expect_status "replaced" 0
png_summary "$keep" >/dev/null || fail "replaced: not a PNG"
expect_eq "replaced: folder" keep.png "$(ls -A "$tmp/out_dir")"

# A pipe has nothing to keep: written directly, also through /dev/stdout
# (a link to pipe:[N], no file's name), after the dump.
status=0
"$bin" --ui=headless --graphics-png=/dev/stdout </dev/null | cat >"$tmp/piped" || status=$?
expect_status "/dev/stdout" 0
tail -n +26 "$tmp/piped" >"$tmp/piped.png"
png_summary "$tmp/piped.png" >/dev/null || fail "/dev/stdout: no PNG after the dump"

# --- closed standard descriptors --------------------------------------------
# The image never gets descriptor 1 or 2: a fault message goes nowhere, and
# the PNG is whole. Headless with standard output closed, the screen dump
# has nowhere to go: refused before the run, with status 1.
for closed in '2>&-' '<&-' '>&-' '<&- >&- 2>&-'; do
  rm -f "$tmp/shot.png"
  status=0
  # The speed 1e20 overflows on Return: a fault message for standard error.
  bash -c "printf ' \\r1e20\\r\\033\\r' | exec \"\$0\" --ui=headless --pace=0 --screenshot=\"\$1\" alice pw $closed" \
    "$bin" "$tmp/shot.png" >/dev/null 2>"$tmp/err" || status=$?
  case $closed in
    '2>&-') want=132 ;;
    '<&-') want=0 ;;
    *) want=1 ;;
  esac
  expect_status "closed $closed" "$want"
  if ((want == 1)); then
    [[ ! -e $tmp/shot.png ]] || fail "closed $closed: a picture was written"
    [[ $closed == *'2>&-' ]] ||
      expect_eq "closed $closed: message" "perudan: cannot write the screen to standard output: Bad file descriptor" \
        "$(<"$tmp/err")"
  else
    png_summary "$tmp/shot.png" >/dev/null || fail "closed $closed: the PNG is not whole"
  fi
done
# The front-end chosen for piped keys is headless too.
status=0
printf 'x' | "$bin" >&- 2>"$tmp/err" || status=$?
expect_status "auto, closed standard output" 1
expect_eq "auto, closed standard output: message" \
  "perudan: cannot write the screen to standard output: Bad file descriptor" "$(<"$tmp/err")"

# --- a non-blocking input ---------------------------------------------------
# No byte yet is no end of input: the run waits for the keys fed later.
python3 - "$bin" <<'PY' || fail "non-blocking standard input"
import fcntl, os, subprocess, sys, time
read_end, write_end = os.pipe()
fcntl.fcntl(read_end, fcntl.F_SETFL, fcntl.fcntl(read_end, fcntl.F_GETFL) | os.O_NONBLOCK)
process = subprocess.Popen([sys.argv[1], '--ui=headless'], stdin=read_end, stdout=subprocess.PIPE)
os.close(read_end)
time.sleep(0.5)
if process.poll() is not None:
    sys.exit(f'ended with {process.returncode} before any key')
os.write(write_end, b'x\x1b')
os.close(write_end)
out = process.communicate(timeout=30)[0].decode()
if process.returncode != 0 or not out.startswith(' ご利用ありがとうございました'):
    sys.exit(f'status {process.returncode}, dump {out[:80]!r}')
PY

e2e_finish process_boundary
