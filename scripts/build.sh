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
# linker flags of dpkg-buildflags, every hardening feature on (bindnow,
# fortify, PIE, relro, stack protector).
if [[ "$preset" == package ]]; then
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs" "$@"
