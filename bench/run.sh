#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the bench preset and runs every benchmark: the paints and message
# work on the headless driver (Google Benchmark), the matplotlib peer, and
# the real program under Xvfb. Prints the figures and their ratios against
# the goals; the raw results stay in build/bench/results/.
#
#   bench/run.sh                 everything (about five minutes)
#   bench/run.sh --quick         one repetition, fewer start-up runs
#   bench/run.sh --no-realprog   skip the Xvfb measurements
#   bench/run.sh --no-peer       skip matplotlib
#
# Benchmarks report; a missed goal is printed as "MISSED", never an error.
set -euo pipefail

cd "$(dirname "$0")/.."
reps=5
runs=7
anim_runs=3
realprog=1
peer=1
for arg in "$@"; do
  case "$arg" in
    --quick) reps=1 runs=3 anim_runs=1 ;;
    --no-realprog) realprog=0 ;;
    --no-peer) peer=0 ;;
    *) echo "usage: $0 [--quick] [--no-realprog] [--no-peer]" >&2; exit 2 ;;
  esac
done

scripts/build.sh bench

bin=build/bench/bench
out=build/bench/results
mkdir -p "$out"
rm -f "$out"/*.json "$out"/*.txt

echo "== machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
for b in plot scroll anim exit; do
  echo "== ${b}_bench"
  "$bin/${b}_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json
done

python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
if [ "$peer" = 1 ]; then
  echo "== matplotlib peer"
  "$python" bench/peers/plot_matplotlib.py --width 1920 --height 1080 --repeats 30 | tee "$out/peer.txt"
fi
if [ "$realprog" = 1 ]; then
  echo "== the real program under Xvfb"
  "$python" bench/realprog/realprog.py --vibrelo build/bench/vibrelo --bare "$bin/bare_qt" \
    --qt-timer "$bin/qt_timer_bench" --anim-floor "$bin/qt_anim_floor" --runs "$runs" \
    --anim-runs "$anim_runs" | tee "$out/realprog.txt"
fi

echo
echo "== summary"
"$python" - "$out" <<'EOF'
import json, os, re, sys

out = sys.argv[1]


def load(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    rows = {}
    for b in json.load(open(path))["benchmarks"]:
        # With repetitions only aggregates are kept: take the medians.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        rows[b["run_name"]] = b
    return rows


def verdict(ok):
    return "ok" if ok else "MISSED"


plot, scroll, anim, exits = load("plot"), load("scroll"), load("anim"), load("exit")
print("plot paint (erase + plot), headless, default parameters; fastest blocks, median of repetitions")
for w, h, goal in ((640, 480, None), (1920, 1080, 2.0), (3840, 2160, 2.0)):
    b = plot.get(f"BM_PlotPaint/w:{w}/h:{h}")
    cold = plot.get(f"BM_PlotPaintInterleaved/w:{w}/h:{h}/manual_time")
    if not b:
        continue
    line = f"  {w}x{h}: paint {b['paint_us']:8.1f} us  clear {b['clear_us']:8.1f} us  ratio {b['ratio']:.2f}"
    if cold:
        line += f"  (cold surface: {cold['ratio']:.2f})"
    if goal:
        line += f"  goal <= {goal}: {verdict(b['ratio'] <= goal)}"
    print(line)
for w, h in ((960, 1080), (1920, 1080), (3840, 1080), (1920, 2160)):
    b = plot.get(f"BM_PlotPaint/w:{w}/h:{h}")
    only = plot.get(f"BM_PlotOnly/w:{w}/h:{h}")
    if b and only:
        print(f"  growth {w}x{h}: beyond the clear {b['plot_ns_per_column']:6.1f} ns/column;"
              f" plot alone {only['ns_per_column'] * 1e9:6.1f} ns/column")
d = plot.get("BM_Displacements/w:1920/h:1080")
if d:
    print(f"  model alone (two displacements a column): {d['ns_per_column'] * 1e9:.1f} ns/column")

s = scroll.get("BM_ScrollToPixels/w:1920/h:1080")
if s:
    print(f"scroll to pixels 1920x1080: {s['scroll_us']:.1f} us  clear {s['clear_us']:.1f} us  "
          f"ratio {s['ratio']:.2f}  goal <= 3.0: {verdict(s['ratio'] <= 3.0)}")
a = anim.get("BM_AnimTick/manual_time")
if a:
    print(f"animation tick + repaint, headless: {a['real_time']:.2f} {a['time_unit']}  "
          f"= {a['core_percent']:.4f} % of a core at 20 ticks/s")

for name, b in sorted(exits.items(), key=lambda kv: kv[1].get("complexity_n", 0)):
    if "BigO" in name or "RMS" in name:
        continue
    n = int(name.split("/")[1])
    print(f"exit with {n} animation and {n // 10} parameters dialogs, headless: {b['real_time']:.1f} {b['time_unit']}"
          f" = {b['real_time'] / n * 1000:.1f} us a dialog")

peer_path = os.path.join(out, "peer.txt")
if os.path.exists(peer_path) and plot.get("BM_PlotPaint/w:1920/h:1080"):
    text = open(peer_path).read()
    fastest = re.search(r"fastest_ms=([\d.]+)", text)
    median = re.search(r"median_ms=([\d.]+)", text)
    if fastest:
        # Fastest against fastest: Vibrelo's figure is its fastest block too.
        peer_ms = float(fastest.group(1))
        paint_ms = plot["BM_PlotPaint/w:1920/h:1080"]["paint_us"] / 1e3
        line = (f"peer matplotlib Agg 1920x1080 redraw {peer_ms:.2f} ms (median {median.group(1)} ms)"
                f" vs Vibrelo paint {paint_ms:.3f} ms: {peer_ms / paint_ms:.1f}x")
        if s:
            line += f" (vs scroll to pixels {s['scroll_us'] / 1e3:.3f} ms: {peer_ms / (s['scroll_us'] / 1e3):.1f}x)"
        print(line + f"  goal >= 20x: {verdict(peer_ms / paint_ms >= 20)}")
        if d:
            # What no drawing can beat: the clear and the model's evaluations.
            least_ms = plot["BM_PlotPaint/w:1920/h:1080"]["clear_us"] / 1e3 + d["ns_per_column"] * 1920 * 1e3
            print(f"  the clear and the model alone: {least_ms:.3f} ms, at most {peer_ms / least_ms:.1f}x"
                  f" with drawing for free")

real_path = os.path.join(out, "realprog.txt")
if os.path.exists(real_path):
    text = open(real_path).read()

    def num(pattern):
        m = re.search(pattern, text)
        return float(m.group(1)) if m else None

    r = num(r"startup ratio median=([\d.]+)")
    if r is not None:
        vib, bare = num(r"vibrelo_ms median=([\d.]+)"), num(r"bare_qt_ms median=([\d.]+)")
        print(f"start-up vs bare Qt window: {vib} ms vs {bare} ms, ratio {r:.2f}  goal <= 1.5: {verdict(r <= 1.5)}")
    m = num(r"beyond_bare_mib ([\d.-]+)")
    if m is not None:
        print(f"peak memory with both dialogs, beyond the bare window: {m:.2f} MiB  goal <= 8: {verdict(m <= 8)}")
    c = num(r"anim median cpu_percent_of_core=([\d.]+)")
    if c is not None:
        print(f"animation running, real program: {c:.2f} % of a core  goal <= 1: {verdict(c <= 1)}")
    f = num(r"anim_floor median cpu_percent_of_core=([\d.]+)")
    if f is not None:
        print(f"  the same work in a bare Qt Widgets program (qt_anim_floor): {f:.2f} % of a core")
    i = num(r"idle wakeups_10s main_thread=(\d+)")
    if i is not None:
        print(f"idle, real program: {int(i)} wake-ups in 10 s  goal <= 10: {verdict(i <= 10)}")
    md = num(r"many dialogs=(\d+)")
    if md is not None:
        mc, mx = num(r"many idle_10s cpu_percent=([\d.]+)"), num(r"many exit_s=([\d.]+)")
        print(f"{int(md)} animation dialogs open, real program: idle {mc:.2f} % of a core, F3 to the end {mx:.2f} s"
              f"  goal <= 1 s: {verdict(mx <= 1)}")
    e = num(r"anim timing press_to_last_tick_s=([\d.]+)")
    if e is not None:
        print(f"play to the 200th tick, real program: {e:.4f} s  goal 10.0 s +- 1 %: {verdict(abs(e - 10) <= 0.1)}")
    q = [float(x) for x in re.findall(r"qt_timer run=\d+ tick200_s=([\d.]+)", text)]
    if q:
        print(f"Qt driver timer alone, 200 x 50 ms: {', '.join(f'{x:.4f}' for x in q)} s  "
              f"goal 10.0 s +- 1 %: {verdict(all(abs(x - 10) <= 0.1 for x in q))}")
EOF
