#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Vibrelo.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Parallel jobs: the machine's cores, at most 8.
jobs=$(nproc)
if ((jobs > 8)); then
  jobs=8
fi

scripts/deps.sh
cmake --preset release
cmake --build --preset release -j "$jobs"
exec build/release/vibrelo
