#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/deps.sh as a newcomer meets it, on a machine where every package
# is missing (a stand-in dpkg-query says so) and there is neither root nor
# sudo: it must say in one line what to install and how, and fail; the run
# set that scripts/run.sh installs must hold no test tool, nor the web set
# that scripts/web.sh installs to build the page a browser test tool; and
# each larger set holds the smaller ones it stands on.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

fail() {
  echo "test_deps: FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"

# A PATH with bash, env and a dpkg-query that knows no package: no sudo, no apt.
bin=$work/bin
mkdir "$bin"
ln -s "$(command -v bash)" "$bin/bash"
ln -s "$(command -v env)" "$bin/env"
printf '#!/bin/sh\necho not-installed\n' >"$bin/dpkg-query"
chmod 0755 "$bin/dpkg-query"

# As nobody when this runs as root: deps.sh must not be root to take that
# road. Nobody may not enter the clone (root's home is closed), so it runs a
# copy.
cp scripts/deps.sh "$work/deps.sh"
chmod 0755 "$work/deps.sh"
as_user=()
if ((EUID == 0)); then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# The one line deps.sh gives for a set (on PATH, the folder given second):
# its status and its standard error.
ask() {
  local status=0
  "${as_user[@]}" env -i PATH="${2:-$bin}" "$work/deps.sh" "$1" >"$work/out" 2>"$work/err" || status=$?
  ((status != 0)) || fail "deps.sh $1 succeeded without root or sudo"
  [[ ! -s "$work/out" ]] || fail "deps.sh $1 wrote to standard output: $(cat "$work/out")"
  (($(wc -l <"$work/err") == 1)) || fail "deps.sh $1 said more than one line: $(cat "$work/err")"
  grep -q 'not root and no sudo: as root run: apt-get update && apt-get install -y --no-install-recommends ' \
    "$work/err" || fail "deps.sh $1 does not say what to run as root: $(cat "$work/err")"
  sed 's/.*--no-install-recommends //' "$work/err" | tr ' ' '\n'
}

run_set=$(ask run)
test_set=$(ask test)
for pkg in build-essential cmake ninja-build qt6-base-dev qt6-qpa-plugins librsvg2-bin; do
  grep -qxF "$pkg" <<<"$run_set" || fail "the run set lacks $pkg"
done
# What only the tests use stays out of what scripts/run.sh installs.
for pkg in clang valgrind xvfb xdotool imagemagick libgtest-dev lintian mandoc file at-spi2-core; do
  grep -qxF "$pkg" <<<"$run_set" && fail "the run set holds the test tool $pkg"
  grep -qxF "$pkg" <<<"$test_set" || fail "the test set lacks $pkg"
done
# Every package of the smaller set also in the larger, named once.
holds() {
  local larger=$1 smaller=$2 big=${1%_set} small=${2%_set}
  while read -r pkg; do
    grep -qxF "$pkg" <<<"${!larger}" || fail "the ${big//_/-} set lacks $pkg of the ${small//_/-} set"
  done <<<"${!smaller}"
  [[ -z "$(sort <<<"${!larger}" | uniq -d)" ]] || fail "the ${big//_/-} set names a package twice"
}
web_set=$(ask web)
web_test_set=$(ask web-test)
fresh_set=$(ask fresh)
for pkg in emscripten cmake ninja-build googletest; do
  grep -qxF "$pkg" <<<"$web_set" || fail "the web set lacks $pkg"
done
for pkg in chromium npm; do
  grep -qxF "$pkg" <<<"$web_set" && fail "the web set holds the browser test tool $pkg"
  grep -qxF "$pkg" <<<"$web_test_set" || fail "the web-test set lacks $pkg"
done
holds web_test_set web_set
holds test_set run_set
holds test_set web_test_set
holds fresh_set test_set
grep -qxF debootstrap <<<"$fresh_set" || fail "the fresh set lacks debootstrap"
grep -qx 'scripts/deps.sh run' scripts/run.sh || fail "scripts/run.sh does not install the run set alone"
grep -q '^ *scripts/deps.sh web$' scripts/web.sh || fail "scripts/web.sh does not install the web set"

# A node from outside Debian brings its own npm, and Debian's npm package
# would conflict with it: an npm on PATH is not asked for again.
node_bin=$work/node-bin
mkdir "$node_bin"
cp -P "$bin"/* "$node_bin"/
printf '#!/bin/sh\nexit 0\n' >"$node_bin/npm"
chmod 0755 "$node_bin/npm"
with_npm=$(ask web-test "$node_bin")
grep -qxF npm <<<"$with_npm" && fail "deps.sh asks for Debian's npm beside an npm on PATH"
grep -qxF chromium <<<"$with_npm" || fail "the web-test set lacks chromium beside an npm on PATH"

echo "test_deps: PASS: $(wc -l <<<"$run_set") run packages, $(wc -l <<<"$web_set") web," \
  "$(wc -l <<<"$test_set") with the tests"
