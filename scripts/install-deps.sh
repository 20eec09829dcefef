#!/usr/bin/env bash
# Installs the Debian packages that perudan needs for a purpose, only those
# that are missing: quiet and quick when everything is already there.
#
#   scripts/install-deps.sh [GROUP...]   (default: build)
#
#   build  compile and run the program (every front-end)
#   test   build, plus the test tools: GoogleTest, tmux, Xvfb, openbox, valgrind
#   fuzz   clang and its fuzzing and sanitizer runtimes
#   web    the WebAssembly build (emscripten) and its browser tests (Chromium)
set -euo pipefail

declare -A group=(
  [build]="cmake g++ make pkg-config libpng-dev libsdl2-dev libchafa-dev unifont"
  [test]="libgtest-dev tmux xvfb xdotool x11-apps openbox python3 time valgrind"
  [fuzz]="clang libclang-rt-14-dev"
  [web]="emscripten node-acorn chromium chromium-driver python3-selenium"
)

[ $# -gt 0 ] || set -- build
packages=()
for name in "$@"; do
  if [ -z "${group[$name]+set}" ]; then
    echo "install-deps.sh: unknown group '$name' (one of: ${!group[*]})" >&2
    exit 2
  fi
  # Every group builds the program too.
  read -ra more <<<"${group[build]} ${group[$name]}"
  packages+=("${more[@]}")
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
