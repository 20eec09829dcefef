#!/usr/bin/env bash
# The README's pictures of each screen and the desktop icon in the
# repository are what the program shows now (scripts/pictures.py makes
# them; here it only compares).
set -uo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 "$here/../../scripts/pictures.py" --check "$bin" || fail "stale pictures (listed above)"

e2e_finish pictures
