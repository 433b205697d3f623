#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds one preset with the machine's cores, at most 8.
#   scripts/build.sh PRESET [more options for cmake --build, e.g. --target NAME]
#   scripts/build.sh plain  what a packager runs, without a preset, in
#                           build/plain: a Release build with the defaults
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=$1
shift

source scripts/jobs.sh

if [[ "$preset" == plain ]]; then
  cmake -B build/plain -DCMAKE_BUILD_TYPE=Release
  cmake --build build/plain -j "$jobs" "$@"
  exit 0
fi

# The Debian package is built as Debian builds its own: with the compiler and
# linker flags of dpkg-buildflags alone (DEB_BUILD_OPTIONS=noopt gives -O0,
# nostrip keeps the symbols), every hardening feature on, and the build's
# own folder mapped away so that the binary is the same from any checkout.
# Debian 13's dpkg-buildflags adds control-flow and stack-clash protection
# itself; older ones do not, so they are added where the compiler takes them.
if [[ "$preset" == package ]]; then
  eval "$(DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all ${DEB_BUILD_MAINT_OPTIONS:-}" \
    dpkg-buildflags --export=sh)"
  for flag in -fstack-clash-protection -fcf-protection; do
    if [[ " $CXXFLAGS " != *" $flag "* ]] &&
      "${CXX:-c++}" -Werror "$flag" -x c++ -fsyntax-only - </dev/null 2>/dev/null; then
      CXXFLAGS+=" $flag"
    fi
  done
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs" "$@"
