#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reliability checks that run outside the unit tests, with their figures:
#   - the message fuzzer (libFuzzer, AddressSanitizer, UndefinedBehavior-
#     Sanitizer) over the whole program, from the committed seed corpus, for
#     VIBRELO_FUZZ_SECONDS (default 60) seconds;
#   - the soak, as it is and under valgrind's memcheck.
# The fuzzer's replay of the corpus and of every regression input runs with
# the unit tests (fuzz_regression_test.cpp); the monkey test of the real
# program runs with the end-to-end tests. Exits non-zero when a check fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${VIBRELO_FUZZ_SECONDS:-60}"
if ((seconds < 60)); then
  seconds=60
fi

failed=()

echo "reliability: message fuzzer, $seconds s from tests/fuzz/corpus"
if "$root/tests/fuzz/run.sh" "$seconds"; then
  log="$root/build/fuzz/last-run.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | sed -E 's/.* cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/\1 edges, \2 features, corpus of \3 inputs/')
  echo "reliability: fuzzer: $runs inputs in $seconds s, $cov, no fault"
else
  failed+=(fuzzer)
fi

echo "reliability: soak"
if ! "$root/tests/soak/run.sh"; then
  failed+=(soak)
fi

if ((${#failed[@]})); then
  echo "reliability: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "reliability: fuzzer and soak passed"
