#!/usr/bin/env bash
# Configures and builds one preset with the machine's cores, at most 8.
#   scripts/build.sh PRESET [more options for cmake --build, e.g. --target NAME]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=$1
shift

jobs=$(nproc)
if ((jobs > 8)); then
  jobs=8
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs" "$@"
