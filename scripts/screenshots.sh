#!/usr/bin/env bash
# Builds the release configuration, runs the real program under its own Xvfb
# and saves a picture of each window in docs/images/ for the README.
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
python3 tests/e2e/readme_pictures.py --binary build/release/vibrelo --out docs/images
