#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration with the tests and
# runs every test. Exits non-zero when any step or any test fails.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Parallel test jobs: the machine's cores, at most 8.
jobs=$(nproc)
if ((jobs > 8)); then
  jobs=8
fi

scripts/deps.sh

scripts/build.sh debug
ctest --preset debug -j "$jobs"

# The whole suite once more under AddressSanitizer and UndefinedBehavior-
# Sanitizer (float-cast-overflow included, nothing recovers).
scripts/build.sh asan
ctest --preset asan -j "$jobs"

# The message fuzzer for 60 s from its seed corpus and the soak under
# valgrind, with their figures.
tests/reliability.sh

# The Debian package: built, validated and, when run as root, installed with
# apt, the end-to-end tests run against /usr/bin/vibrelo, and removed again.
tests/package/test_package.sh
scripts/web.sh test
