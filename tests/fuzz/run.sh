#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the message fuzzer in build/fuzz (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and fuzzes the whole program for a bounded
# time, starting from the committed seed corpus.
#
#   tests/fuzz/run.sh [SECONDS]        fuzz for SECONDS (default 60)
#   tests/fuzz/run.sh --replay FILE..  run the given inputs once each
#   tests/fuzz/run.sh --coverage DIR.. line coverage of the program's sources
#                                      by every input in the folders
#
# New inputs go to build/fuzz/corpus, crashes to build/fuzz/artifacts; a
# crash that shows a fault is kept in tests/fuzz/regressions, where the unit
# tests replay it. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/fuzz"

# libFuzzer and clang's sanitizer runtimes come in Debian's libclang-rt-dev,
# which clang only recommends. Whether they are there is asked of clang
# itself, by linking an empty fuzz target: clang 14 and clang 19 keep their
# runtimes in folders laid out differently.
mkdir -p "$build"
if ! command -v clang++ >/dev/null ||
  ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$build/probe" >/dev/null 2>&1; then
  rm -f "$build/probe"
  echo "fuzz: clang++ with libFuzzer is needed (Debian: clang libclang-rt-dev)" >&2
  exit 2
fi
rm -f "$build/probe"
if ! "$root/scripts/build.sh" fuzz >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "fuzz: building the fuzzer failed" >&2
  exit 2
fi

if [[ "${1:-}" == "--coverage" ]]; then
  shift
  # A separate build with clang's source coverage instead of the sanitizers.
  cov="$build/cov"
  mkdir -p "$cov"
  sources=("$root"/platform/core/*.cpp "$root"/platform/headless/*.cpp "$root"/model/*.cpp
    "$root"/shared/*.cpp "$root"/mainwnd/*.cpp "$root"/anim/*.cpp "$root"/parms/*.cpp "$root"/resources/*.cpp)
  clang++ -std=c++20 -O1 -g -ffp-contract=off -I"$root" -fsanitize=fuzzer -fprofile-instr-generate \
    -fcoverage-mapping "$root/tests/fuzz/fuzz_program.cpp" "${sources[@]}" -o "$cov/fuzz_program_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_program_cov" -runs=0 "$@" >"$cov/replay.log" 2>&1
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_program_cov" -instr-profile="$cov/run.profdata" "${sources[@]}" |
    sed "s|$root/||"
  exit 0
fi

if [[ "${1:-}" == "--replay" ]]; then
  shift
  exec "$build/fuzz_program" -runs=1 "$@"
fi

seconds="${1:-60}"
mkdir -p "$build/corpus" "$build/artifacts"
# A fresh working corpus each time, seeded from the committed one, so that a
# run starts from what every run starts from.
rm -f "$build/corpus"/*
status=0
"$build/fuzz_program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$build/corpus" "$root/tests/fuzz/corpus" \
  >"$build/last-run.log" 2>&1 || status=$?
# The figures, and what broke if anything did; the whole log stays behind.
grep -E '^(#[0-9]+\s+(INITED|DONE)|stat::|==[0-9]+==|SUMMARY|vibrelo invariant|Test unit written|artifact_prefix)' \
  "$build/last-run.log" || true
if ((status != 0)); then
  echo "fuzz: the fuzzer found a fault (exit $status); full log in $build/last-run.log" >&2
fi
exit "$status"
