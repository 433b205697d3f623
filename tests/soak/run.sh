#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the soak in build/soak and runs it twice: as it is, where resident
# memory must grow by less than 1 MiB after the first 100 cycles, and under
# valgrind's memcheck, where the run must show no error and lose nothing
# definitely. Exits non-zero when either fails. Memcheck takes a fifth of
# the run: every path is walked as often as a leak or a bad read needs to
# show, and the volume is the native run's.
#
#   tests/soak/run.sh [CYCLES [TICKS]]     defaults: 1000 cycles, 1000000 ticks
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/soak"
cycles="${1:-1000}"
ticks="${2:-1000000}"

if ! command -v valgrind >/dev/null; then
  echo "soak: valgrind is not installed" >&2
  exit 2
fi

mkdir -p "$build"
if ! "$root/scripts/build.sh" soak >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "soak: building the soak failed" >&2
  exit 2
fi

echo "soak: native run"
"$build/vibrelo_soak" --cycles "$cycles" --ticks "$ticks"

echo "soak: under valgrind memcheck, $((cycles / 5)) cycles and $((ticks / 5)) ticks"
start=$SECONDS
status=0
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --log-file="$build/memcheck.log" "$build/vibrelo_soak" --cycles "$((cycles / 5))" --ticks "$((ticks / 5))" \
  --no-rss-check ||
  status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks" \
  "$build/memcheck.log" | sed 's/^==[0-9]*== */soak: memcheck: /'
echo "soak: memcheck took $((SECONDS - start)) s"
if ((status != 0)); then
  echo "soak: memcheck found errors or definite leaks (exit $status); see $build/memcheck.log" >&2
fi
exit "$status"
