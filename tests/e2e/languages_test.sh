#!/usr/bin/env bash
# Random key scripts run in Japanese and in English: the same graphics
# plane, every number at the same row and column as the same text, the
# same exit status, and nothing but ASCII on the English screen. The seed
# is printed; PERUDAN_LANGUAGES_SEED repeats a run.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 - "$bin" "$tmp" "${PERUDAN_LANGUAGES_SEED:-}" <<'PY' || fail 'the languages differ'
import random, re, subprocess, sys, unicodedata

binary, tmp, seed = sys.argv[1], sys.argv[2], sys.argv[3]
seed = int(seed) if seed else random.randrange(1 << 32)
print(f'seed {seed}')
rng = random.Random(seed)

# Mostly the keys the stages act on, some they ignore, typed numbers
# (also broken ones), Backspace and now and then a break.
def script():
    keys = bytearray(b'x')
    for _ in range(rng.randrange(1, 40)):
        r = rng.random()
        if r < 0.55:
            keys += rng.choice([b'\r', b' ', b'\x1b', b'+', b'-'])
        elif r < 0.8:
            number = rng.choice(['80', '-1', '3', '45', '1e3', '0', '.5', '2.5e1', '1e39', 'abc', '-', '1e400', '12 7'])
            keys += number.encode() + b'\r'
        elif r < 0.99:
            keys += rng.choice([b'q', b'5', b'\x08', b'\t', b'\x1b[A'])
        else:
            keys += b'\x03'
    if rng.random() < 0.7:
        keys += b'\x1b' * 6  # towards the farewell
    return bytes(keys)

# Numbers as the screen shows them, with their cells (a wide character
# takes two); those inside the English labels ("height 0", "Version 1.0")
# belong to the words.
NUMBER = re.compile(r'[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|inf|nan', re.ASCII)
LABEL_NUMBERS = re.compile(r'(?<=height )0(?= time)|(?<=Version )1\.0')

def numbers(screen):
    found = set()
    for row, line in enumerate(screen.split('\n')[:25], 1):
        cells, columns = 0, []
        for ch in line:
            columns.append(cells)
            cells += 2 if unicodedata.east_asian_width(ch) in 'WF' else 1
        columns.append(cells)
        labels = {m.start() for m in LABEL_NUMBERS.finditer(line)}
        for m in NUMBER.finditer(line):
            if m.start() not in labels:
                found.add((row, columns[m.start()], m.group()))
    return found

def run(keys, language, args):
    png = f'{tmp}/{language}.png'
    done = subprocess.run([binary, '--ui=headless', f'--language={language}', f'--graphics-png={png}', *args],
                          input=keys, capture_output=True, timeout=60)
    with open(png, 'rb') as f:
        return done.returncode, done.stdout.decode(), f.read()

bad = 0
for case in range(60):
    keys = script()
    args = ['alice', 'pw'] if rng.random() < 0.2 else []
    ja, en = run(keys, 'ja', args), run(keys, 'en', args)
    problems = []
    if ja[0] != en[0]:
        problems.append(f'exit status {ja[0]} in Japanese, {en[0]} in English')
    if ja[2] != en[2]:
        problems.append('the graphics planes differ')
    if numbers(ja[1]) != numbers(en[1]):
        problems.append(f'numbers only in Japanese {sorted(numbers(ja[1]) - numbers(en[1]))}, '
                        f'only in English {sorted(numbers(en[1]) - numbers(ja[1]))}')
    if any(ord(ch) > 0x7E for ch in en[1]):
        problems.append('a Japanese character on the English screen')
    if problems:
        bad = 1
        print(f'keys {keys!r} {args}: ' + '; '.join(problems), file=sys.stderr)
        print(ja[1] + '\n' + en[1], file=sys.stderr)
sys.exit(bad)
PY

e2e_finish languages_test
