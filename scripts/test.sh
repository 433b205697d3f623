#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the debug configuration with the tests and
# runs every test. Exits non-zero when any step or any test fails.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Parallel test jobs.
source scripts/jobs.sh

# This command installs every tool the end-to-end tests use: here a test
# that finds one missing fails instead of reporting itself skipped.
export VIBRELO_E2E_REQUIRE=1

# Each step's time, so that a slow machine's log tells where the time went.
started=$SECONDS
step_started=$SECONDS
step() {
  echo "test.sh: $1 done in $((SECONDS - step_started)) s ($((SECONDS - started)) s in all)" >&2
  step_started=$SECONDS
}

scripts/deps.sh test
# What a newcomer without root or sudo is told, and that the run set holds no test tool.
tests/deps/test_deps.sh
step "dependencies"

# Every C++ source as the project's .clang-format lays it out.
scripts/format.sh check
step "format check"

scripts/build.sh debug
ctest --preset debug -j "$jobs"
step "debug build and tests"

# The whole suite once more under AddressSanitizer and UndefinedBehavior-
# Sanitizer (float-cast-overflow included, nothing recovers).
scripts/build.sh asan
ctest --preset asan -j "$jobs"
step "sanitizer build and tests"

# What a distribution runs: the release tarball built and tested by
# dpkg-buildpackage with dh, no preset, dpkg-buildflags' defaults, warnings
# shown but not stopping the build (a newer compiler may warn where this one
# does not), and under nocheck the program without its tests.
tests/package/test_distro_build.sh
step "distribution build"

# The benchmarks are not run here (bench/run.sh measures), but they build.
scripts/build.sh bench
step "benchmark build"

# The message fuzzer for 60 s from its seed corpus and the soak under
# valgrind, with their figures.
tests/reliability.sh
step "fuzzer and soak"

# The Debian package: built hardened, judged by lintian, its metadata,
# icons, licence and manual page validated and, when run as root, installed
# with apt, the end-to-end tests run against /usr/bin/vibrelo, and removed
# again (a vibrelo package that was there before is left alone).
tests/package/test_package.sh
step "package"

# The browser: the unit suite as WebAssembly under node, the page in chromium.
scripts/web.sh test
step "browser"
# What scripts/web.sh serve publishes: the installed page, nothing of the build.
python3 tests/serve/test_web_serve.py
step "page host"

# Every source file's licence tag.
tests/licence/check_spdx.sh
step "licences"
