#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the debug configuration with the tests and
# runs every test. Exits non-zero when any step or any test fails.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Parallel test jobs.
source scripts/jobs.sh

scripts/deps.sh test
# What a newcomer without root or sudo is told, and that the run set holds no test tool.
tests/deps/test_deps.sh

# Every C++ source as the project's .clang-format lays it out.
scripts/format.sh check

scripts/build.sh debug
ctest --preset debug -j "$jobs"

# The whole suite once more under AddressSanitizer and UndefinedBehavior-
# Sanitizer (float-cast-overflow included, nothing recovers).
scripts/build.sh asan
ctest --preset asan -j "$jobs"

# What a packager runs: no preset, CMake's Release defaults (-O3), warnings
# shown but not stopping the build, as a newer compiler may warn where
# this one does not.
scripts/build.sh plain

# The benchmarks are not run here (bench/run.sh measures), but they build.
scripts/build.sh bench

# The message fuzzer for 60 s from its seed corpus and the soak under
# valgrind, with their figures.
tests/reliability.sh

# The Debian package: built hardened, judged by lintian, its metadata,
# icons, licence and manual page validated and, when run as root, installed
# with apt, the end-to-end tests run against /usr/bin/vibrelo, and removed
# again (a vibrelo package that was there before is left alone).
tests/package/test_package.sh

# The browser: the unit suite as WebAssembly under node, the page in chromium.
scripts/web.sh test
# What scripts/web.sh serve publishes: the installed page, nothing of the build.
python3 tests/serve/test_web_serve.py

# Every source file's licence tag.
tests/licence/check_spdx.sh
