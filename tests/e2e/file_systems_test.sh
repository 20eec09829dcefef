#!/usr/bin/env bash
# Outputs on the file systems of USB sticks: FAT (fusefat) and exFAT
# (exfat-fuse) images mounted through FUSE. Every output is the same file
# as on tmpfs, a file of the screenshot key's name is never replaced, two
# runs pressing F12 at once into one folder each get a file for every
# press, and a name longer than the folder takes is refused at start.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mounts=() loops=()
# shellcheck disable=SC2317  # run by lib.sh on exit
e2e_cleanup() {
  for dir in "${mounts[@]}"; do fusermount -u "$dir" 2>/dev/null || fusermount3 -u "$dir" 2>/dev/null || true; done
  for loop in "${loops[@]}"; do losetup -d "$loop" 2>/dev/null || true; done
  rm -rf "${reference:-}"
}

skip() {
  echo "skipped: $*"
  exit 0
}
[[ -c /dev/fuse ]] || skip "no /dev/fuse here"
for command in mkfs.vfat fusefat mkfs.exfat mount.exfat-fuse fusermount; do
  command -v "$command" >/dev/null || skip "no $command (scripts/install-deps.sh test installs it)"
done

# The same runs on tmpfs give the files to compare with.
reference=$(mktemp -d -p /dev/shm)
[[ $(stat -f -c %T "$reference") == tmpfs ]] || fail "/dev/shm is no tmpfs here"

# make_fat / make_exfat DIR: an image mounted on DIR; false with the reason
# on standard output when it cannot be.
make_fat() {
  truncate -s 16M "$tmp/fat.img" && mkfs.vfat "$tmp/fat.img" >/dev/null && mkdir "$1" || return
  # fusefat tells the layout of the volume on standard output.
  fusefat -o rw+ "$tmp/fat.img" "$1" >"$tmp/fusefat.log" 2>&1 || { tail -1 "$tmp/fusefat.log"; return 1; }
  mounts+=("$1")
}
make_exfat() {
  truncate -s 16M "$tmp/exfat.img" && mkfs.exfat "$tmp/exfat.img" >/dev/null && mkdir "$1" || return
  # exfat-fuse mounts block devices only: the image needs a loop device.
  local loop
  loop=$(losetup -f --show "$tmp/exfat.img" 2>&1) || { echo "no loop device for exfat-fuse: $loop"; return 1; }
  loops+=("$loop")
  mount.exfat-fuse "$loop" "$1" >"$tmp/exfat.log" 2>&1 || { tail -1 "$tmp/exfat.log"; return 1; }
  mounts+=("$1")
}

folders=()
if make_fat "$tmp/fat" >"$tmp/why"; then folders+=("$tmp/fat"); else echo "FAT skipped: $(<"$tmp/why")"; fi
if make_exfat "$tmp/exfat" >"$tmp/why"; then folders+=("$tmp/exfat"); else echo "exFAT skipped: $(<"$tmp/why")"; fi
((${#folders[@]} > 0)) || skip "neither image could be mounted"

# Three flights; the trace is written one flight at a time, the pictures
# when the run ends.
outputs() {  # FOLDER
  run 'x\r\r' --screenshot="$1/screen.png" --graphics-png="$1/plot.png" --trace="$1/flights.csv"
}
outputs "$reference"
expect_status "tmpfs" 0

long=$(printf 'n%.0s' {1..300})
listing() { ls -A "$1" | paste -sd ' '; }
for dir in "${folders[@]}"; do
  fs=${dir##*/}
  # Files already there are replaced whole, and no temporary one is left.
  for name in screen.png plot.png flights.csv; do echo old >"$dir/$name"; done
  outputs "$dir"
  expect_status "$fs" 0
  for name in screen.png plot.png flights.csv; do
    cmp -s "$reference/$name" "$dir/$name" || fail "$fs: $name differs from tmpfs"
  done
  expect_eq "$fs: folder" "flights.csv plot.png screen.png" "$(listing "$dir")"

  # A run without a flight leaves the trace as it was.
  run '' --trace="$dir/flights.csv"
  cmp -s "$reference/flights.csv" "$dir/flights.csv" || fail "$fs: a run without a flight changed the trace"

  # A name longer than the folder takes: refused before the run (no screen
  # dump), nothing written.
  for option in --screenshot --graphics-png --trace; do
    run 'x\r' "$option=$dir/$long"
    expect_status "$fs: $option, 300-byte name" 1
    expect_eq "$fs: $option, 300-byte name" \
      "perudan: cannot open '$dir/$long' for writing: File name too long" "$err"
    [[ -z $out ]] || fail "$fs: $option, 300-byte name: the run went on"
  done
  run 'x\r' --screenshot-dir="$dir/$long"
  expect_status "$fs: --screenshot-dir, 300-byte name" 1
  [[ $err == "perudan: cannot write screenshots into '$dir/$long': "* && -z $out ]] ||
    fail "$fs: --screenshot-dir, 300-byte name: $err"
  expect_eq "$fs: folder after the refusals" "flights.csv plot.png screen.png" "$(listing "$dir")"
done

# --- the screenshot key ---------------------------------------------------
# Two terminal runs on the Result screen press F12 20 times each, at once,
# into one folder that already holds files of the names they would take
# first: 40 new files, each the screen as on tmpfs, the old ones as they
# were.
terminal_answer=$("$bin" --ui=terminal </dev/null 2>&1 >/dev/null || true)
if [[ $terminal_answer == *'has no terminal front-end'* ]]; then
  echo "F12 skipped: this build has no terminal front-end"
  e2e_finish file_systems
fi
mkdir "$reference/shots"
for dir in "${folders[@]}"; do mkdir "$dir/shots"; done
python3 - "$bin" "$reference/shots" "${folders[@]/%//shots}" <<'PY' || fail "F12: the cases marked FAIL above"
import os, sys, time
from datetime import datetime, timedelta
from fake_terminal import FakeTerminal

binary, reference, *folders = sys.argv[1:]
DA = b'\x1b[?62;4c'
F12 = b'\x1b[24~'
PRESSES = 20
failed = False


def check(what, ok, detail=''):
    global failed
    if not ok:
        print(f'FAIL: {what} {detail}')
        failed = True


def terminal(folder):
    return FakeTerminal([binary, '--ui=terminal', '--terminal-format=symbols', '--pace=0',
                         f'--screenshot-dir={folder}', 'user', 'pass'], answer=[(0, DA)])


def on_result_screen(t):
    deadline = time.monotonic() + 20
    while 'キーガイド'.encode() not in t.output and time.monotonic() < deadline:
        t.read(0.1)


def new_files(folder, old):
    return sorted(set(os.listdir(folder)) - set(old))


# One press on tmpfs: the file every press elsewhere must equal.
t = terminal(reference)
on_result_screen(t)
t.type(F12)
deadline = time.monotonic() + 10
while not os.listdir(reference) and time.monotonic() < deadline:
    t.read(0.1)
t.type(b'\x1b')
check('tmpfs: ended', t.ended(10) == 'exit 0')
t.close()
shots = os.listdir(reference)
if len(shots) != 1:
    sys.exit(f'FAIL: tmpfs: {shots}, not one screenshot')
with open(os.path.join(reference, shots[0]), 'rb') as f:
    expected = f.read()

for folder in [reference, *folders]:
    name = folder.split('/')[-2] if folder != reference else 'tmpfs'
    # The names of the next seconds taken already.
    now = datetime.now()
    old = set(os.listdir(folder))
    taken = []
    for second in range(6):
        name_taken = 'perudan-' + (now + timedelta(seconds=second)).strftime('%Y%m%d-%H%M%S') + '.png'
        if name_taken not in old:
            with open(os.path.join(folder, name_taken), 'w') as f:
                f.write('old')
            taken.append(name_taken)
    old.update(taken)
    runs = [terminal(folder) for _ in range(2)]
    for t in runs:
        on_result_screen(t)
    for t in runs:
        t.type(F12 * PRESSES)
    deadline = time.monotonic() + 30
    while len(new_files(folder, old)) < 2 * PRESSES and time.monotonic() < deadline:
        for t in runs:
            t.read(0.05)
    for t in runs:
        t.read(0.3)
        t.type(b'\x1b')
        check(f'{name}: ended', t.ended(10) == 'exit 0')
        t.close()
        saved = t.errors.count('perudan: screenshot saved to ')
        check(f'{name}: one line a press', saved == PRESSES and 'no screenshot' not in t.errors, t.errors[-300:])
    made = new_files(folder, old)
    check(f'{name}: files', len(made) == 2 * PRESSES, f'{len(made)} new files: {made}')
    for file in made:
        with open(os.path.join(folder, file), 'rb') as f:
            check(f'{name}: {file}', f.read() == expected, 'differs from tmpfs')
    for file in taken:
        with open(os.path.join(folder, file)) as f:
            check(f'{name}: {file} kept', f.read() == 'old', 'replaced')
sys.exit(1 if failed else 0)
PY

e2e_finish file_systems
