#!/usr/bin/env bash
# Builds the release configuration, runs the real program under its own Xvfb
# and saves a picture of each window in docs/images/ for the README.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/deps.sh test
scripts/build.sh release
python3 tests/e2e/readme_pictures.py --binary build/release/vibrelo --out docs/images
