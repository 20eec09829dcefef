#!/usr/bin/env bash
# Installs the page's checkers from npm, at exact versions, into a cache
# folder (default build-web/npm) and prints that folder: axe-core for the
# accessibility audits of the browser tests, html-validate for the page's
# markup. An existing installation of those versions is used as it is.
#
#   scripts/npm-checkers.sh [DIR]
#
# Exit status 3 when the npm registry cannot be reached (the tests skip
# then, saying so), 1 on any other failure.
set -euo pipefail

# Debian's packages have neither; these are the versions the tests know.
packages=(axe-core@4.14.1 html-validate@10.17.0)

for tool in node npm; do
  command -v $tool >/dev/null || { echo "npm-checkers.sh: $tool is missing (scripts/install-deps.sh web)" >&2; exit 1; }
done
# html-validate 10 runs on Node.js 20 or later (Debian 12's own is 18).
if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "npm-checkers.sh: html-validate 10 needs Node.js 20 or later; this one is $(node --version)" >&2
  exit 1
fi

dir=${1:-build-web/npm}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

installed() {
  local package name version
  for package in "${packages[@]}"; do
    name=${package%@*} version=${package##*@}
    [ -f "$dir/node_modules/$name/package.json" ] || return 1
    [ "$(node -p "require('$dir/node_modules/$name/package.json').version")" = "$version" ] || return 1
  done
}

if ! installed; then
  # One try, not npm's minute of retries.
  if ! npm ping --fetch-retries=0 --fetch-timeout=15000 >/dev/null 2>&1; then
    echo "npm-checkers.sh: the npm registry ($(npm config get registry)) cannot be reached" >&2
    exit 3
  fi
  # --prefix without a package.json: the packages go to DIR/node_modules
  # and nothing above DIR is touched.
  npm install --prefix "$dir" --no-save --no-audit --no-fund --ignore-scripts --loglevel=error "${packages[@]}" >&2
  installed || { echo "npm-checkers.sh: npm did not install ${packages[*]} into $dir" >&2; exit 1; }
fi
echo "$dir"
