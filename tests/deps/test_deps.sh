#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/deps.sh as a newcomer meets it, on a machine where every package
# is missing (a stand-in dpkg-query says so) and there is neither root nor
# sudo: it must say in one line what to install and how, and fail; and the
# run set that scripts/run.sh installs must hold no test tool.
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

# The one line deps.sh gives for a set: its status and its standard error.
ask() {
  local status=0
  "${as_user[@]}" env -i PATH="$bin" "$work/deps.sh" "$1" >"$work/out" 2>"$work/err" || status=$?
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
while read -r pkg; do
  grep -qxF "$pkg" <<<"$test_set" || fail "the test set lacks $pkg of the run set"
done <<<"$run_set"
grep -qx 'scripts/deps.sh run' scripts/run.sh || fail "scripts/run.sh does not install the run set alone"

echo "test_deps: PASS: $(wc -l <<<"$run_set") run packages, $(wc -l <<<"$test_set") with the tests"
