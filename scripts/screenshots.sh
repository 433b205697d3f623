#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release configuration, runs the real program under its own Xvfb
# and saves a picture of each window in docs/images/ for the README, and of
# the main window with the parameters dialog in German and in Arabic
# (parameters-de.png, parameters-ar.png).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/deps.sh test
scripts/build.sh release
# The reference renderer, which tells the dialogs' layout, is a test tool.
scripts/build.sh debug --target vibrelo_plotref
python3 tests/e2e/readme_pictures.py --binary build/release/vibrelo --plotref build/debug/tests/vibrelo_plotref \
  --out docs/images
