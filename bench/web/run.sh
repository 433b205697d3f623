#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser build measured: the plot paint at 1920 x 1080 natively and as
# WebAssembly under node, side by side in one run (rounds taken in turn);
# then, in headless Chromium, navigation to the first plot, the page's
# compressed size and play to the 200th tick; then the first plot in each
# browser engine, side by side. Reports; never fails on a missed goal.
#   bench/web/run.sh [ROUNDS]
set -euo pipefail

cd "$(dirname "$0")/../.."
rounds=${1:-5}

scripts/web.sh build >/dev/null
scripts/build.sh web --target web_paint_bench >/dev/null
scripts/build.sh bench --target web_paint_bench >/dev/null
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

native=build/bench/bench/web_paint_bench
wasm=build/web/platform/web/web_paint_bench.js
echo "== machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); node $(node --version)"
best_native='' best_wasm='' ratios=()
for ((i = 0; i < rounds; i++)); do
  n=$("$native" 1920 1080 300)
  w=$(node "$wasm" 1920 1080 300)
  echo "native: $n"
  echo "wasm:   $w"
  fn=$(sed -E 's/.*fastest ([0-9.]+) us.*/\1/' <<<"$n")
  fw=$(sed -E 's/.*fastest ([0-9.]+) us.*/\1/' <<<"$w")
  ratios+=("$(awk -v n="$fn" -v w="$fw" 'BEGIN { printf "%.3f", w / n }')")
  best_native=$(awk -v a="$fn" -v b="$best_native" 'BEGIN { print (b == "" || a < b) ? a : b }')
  best_wasm=$(awk -v a="$fw" -v b="$best_wasm" 'BEGIN { print (b == "" || a < b) ? a : b }')
done
# The machine's memory speed moves from process to process, the native
# paint's most: beside the fastest against the fastest, the median of the
# rounds' own ratios, each of two runs side by side.
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
awk -v n="$best_native" -v w="$best_wasm" -v m="$median" \
  'BEGIN { r = w / n; printf "paint 1920 x 1080: wasm %.1f us, native %.1f us: %.2f times, median of the rounds %.2f (goal <= 1.1: %s)\n", w, n, r, m, r <= 1.1 ? "ok" : "MISSED" }'

echo "== headless Chromium"
node bench/web/browser_bench.js

# The first plot in each engine side by side, cold loads taken in turn, and
# each engine's ratio to Chromium's.
echo "== first plot in Chromium, Firefox and WebKit"
node bench/web/first_plot.js 3
