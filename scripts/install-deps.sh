#!/usr/bin/env bash
# Installs the Debian packages that perudan needs for a purpose, only those
# that are missing: quiet and quick when everything is already there.
#
#   scripts/install-deps.sh [GROUP...]   (default: build)
#
#   build  compile and run the program (every front-end)
#   test   build, plus the test tools: GoogleTest, tmux, Xvfb, xprop, the locale sources, openbox, xterm, kitty, valgrind,
#          Node.js (the page's module tests), MPFR (the exact sin and cos the
#          program's are held to), the packaging tools the package test uses (lintian), and FAT and exFAT
#          images mounted through FUSE (dosfstools, exfatprogs, fusefat, exfat-fuse, fuse3; losetup from mount)
#   package  build, plus what `cpack -G DEB` needs (dpkg-shlibdeps, file)
#   fuzz   clang and its fuzzing and sanitizer runtimes
#   web    the WebAssembly build (emscripten) and its browser tests (Chromium,
#          Firefox ESR, WebKitGTK in its own Xvfb, npm for the page's
#          checkers), brotli for the pre-compressed copies
#   aarch64  the cross compiler, the arm64 libraries the headless build
#            links (multiarch) and qemu-user to run its tests
set -euo pipefail

declare -A group=(
  [build]="cmake g++ make pkg-config libpng-dev libsdl2-dev libchafa-dev libncurses-dev unifont"
  [test]="libgtest-dev tmux xvfb xdotool x11-apps x11-utils locales openbox xterm kitty libgl1-mesa-dri python3 time valgrind nodejs dpkg-dev file lintian desktop-file-utils libmpfr-dev dosfstools exfatprogs fusefat exfat-fuse fuse3 mount"
  [package]="dpkg-dev file"
  [fuzz]="clang libclang-rt-14-dev"
  [web]="emscripten node-acorn chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver xvfb python3-websockets brotli orca speech-dispatcher espeak-ng at-spi2-core python3-pyatspi dbus-x11 dbus xdotool openbox libao4 poppler-utils"
  [aarch64]="g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libgtest-dev:arm64 libmpfr-dev:arm64"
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
  # The page's checkers come from npm (scripts/npm-checkers.sh): Debian's,
  # unless a Node.js from elsewhere brought its own.
  if [ "$name" = web ] && ! command -v npm >/dev/null; then packages+=(npm); fi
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
# The arm64 packages come from the same archive as a foreign architecture.
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
# Several builds may install at once: wait for the package lock, not fail.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
