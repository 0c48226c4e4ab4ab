#!/usr/bin/env bash
# Builds the benchmarks in build/bench (RelWithDebInfo) and runs all of them:
#   - start-up time and peak memory of Tavrelon against bench/baseline, a
#     bare Qt main window with the same menu, RUNS times each, alternately;
#   - the engine under Google Benchmark;
#   - the windows under Qt Test on the offscreen platform.
# Prints a summary of medians; raw results stay in build/bench/results.
# Usage: bash bench/run.sh          (RUNS=30 COLD_RUNS=7 by default)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench
RESULTS=$BUILD/results
RUNS=${RUNS:-30}
COLD_RUNS=${COLD_RUNS:-7}
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libbenchmark-dev time python3 fonts-wqy-microhei)

say() { printf '==> %s\n' "$*"; }

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    say "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

say "Building in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRELON_BUILD_TESTS=OFF -DTAVRELON_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target tavrelon baseline startup_probe engine_bench window_bench \
    tavrelon-charts charts_bench

TAVRELON=$BUILD/app/tavrelon
BASELINE=$BUILD/bench/baseline
CHARTS=$BUILD/companion/tavrelon-charts
PROBE=$BUILD/bench/libstartup_probe.so
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'

# One start: the probe writes "since_load since_fork cpu" (ms) and quits the
# program; GNU time gives the peak resident set. Only the program itself is
# preloaded, through env, which it replaces by exec.
start_once() {
    local name=$1 program=$2
    rm -f "$RESULTS/probe.txt"
    timeout 60 /usr/bin/time -v -o "$RESULTS/time.txt" \
        env LD_PRELOAD="$PROBE" TAVRELON_STARTUP_OUT="$RESULTS/probe.txt" "$program" \
        >/dev/null 2>&1 || { echo "$name did not start and quit cleanly" >&2; exit 1; }
    local rss
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$RESULTS/time.txt")
    printf '%s %s %s\n' "$name" "$(cat "$RESULTS/probe.txt")" "$rss" >>"$RESULTS/startup.txt"
}

say "Start-up: $RUNS runs of each program, alternately"
start_once warmup "$TAVRELON"
start_once warmup "$BASELINE"
start_once warmup "$CHARTS"
for ((i = 0; i < RUNS; ++i)); do
    # Which one goes first alternates too, so drift hits both alike.
    if ((i % 2 == 0)); then
        start_once tavrelon "$TAVRELON"
        start_once baseline "$BASELINE"
        start_once charts "$CHARTS"
    else
        start_once charts "$CHARTS"
        start_once baseline "$BASELINE"
        start_once tavrelon "$TAVRELON"
    fi
done

say "Engine (Google Benchmark)"
"$BUILD/bench/engine_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_out="$RESULTS/engine.json" \
    --benchmark_out_format=json >"$RESULTS/engine.log" 2>&1

say "Windows (Qt Test, offscreen)"
# The first child window of a process, each in a process of its own.
for ((i = 0; i < COLD_RUNS; ++i)); do
    for form in Form1 Form2 Form3 Form4 Form5; do
        TAVRELON_BENCH_OUT="$RESULTS/window_cold.txt" "$BUILD/bench/window_bench" \
            "coldActivation:$form" >>"$RESULTS/window.log" 2>&1
    done
done
TAVRELON_BENCH_OUT="$RESULTS/window.txt" "$BUILD/bench/window_bench" \
    firstActivation reactivation buttonPress >>"$RESULTS/window.log" 2>&1

say "tavrelon-charts (offscreen)"
TAVRELON_BENCH_OUT="$RESULTS/charts.txt" "$BUILD/bench/charts_bench" >>"$RESULTS/charts.log" 2>&1

say "Summary (medians; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
python3 - "$RESULTS" <<'PY'
import json, statistics, sys
from collections import defaultdict

results = sys.argv[1]
median = statistics.median

def verdict(ok):
    return "within" if ok else "OVER"

# Start-up.
runs = defaultdict(lambda: ([], [], [], []))
for line in open(f"{results}/startup.txt"):
    name, *values = line.split()
    if name != "warmup":
        for column, value in zip(runs[name], values):
            column.append(float(value))
print("\nStart-up, %d runs each (target: Tavrelon <= 1.10 x baseline)" % len(runs["tavrelon"][0]))
print("| Measure | Tavrelon | Baseline | Ratio | |")
print("|---|---:|---:|---:|---|")
for index, label, scale, unit in ((0, "Start-up from probe load", 1, "ms"),
                                  (1, "Start-up from process start", 1, "ms"),
                                  (2, "CPU time to the shown window", 1, "ms"),
                                  (3, "Peak RSS", 1 / 1024, "MiB")):
    t = median(runs["tavrelon"][index]) * scale
    b = median(runs["baseline"][index]) * scale
    print(f"| {label} | {t:.1f} {unit} | {b:.1f} {unit} | {t / b:.3f} | {verdict(t / b <= 1.10)} |")

# Engine: the median of the repetitions.
engine = {}
for entry in json.load(open(f"{results}/engine.json"))["benchmarks"]:
    if entry.get("aggregate_name") == "median":
        engine[entry["run_name"]] = entry
print("\nEngine, median of 5 repetitions (targets: one calculation <= 1 us, a sweep <= 10 ms)")
print("| Benchmark | Calculations | Wall time | CPU time | Per calculation (CPU) | |")
print("|---|---:|---:|---:|---:|---|")
to_ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
for name, entry in engine.items():
    wall = entry["real_time"] * to_ns[entry["time_unit"]]
    cpu = entry["cpu_time"] * to_ns[entry["time_unit"]]
    if "calcs" in entry:
        calcs = int(entry["calcs"])
        per = entry["per_calc"] * 1e9
        print(f"| {name} | {calcs} | {wall / 1e6:.2f} ms | {cpu / 1e6:.2f} ms | {per:.0f} ns | "
              f"{verdict(wall <= 10e6)} |")
    else:
        print(f"| {name} | 1 | {wall:.0f} ns | {cpu:.0f} ns | {cpu:.0f} ns | {verdict(wall <= 1000)} |")

# Windows.
def read_window(path):
    figures = defaultdict(list)
    for line in open(path):
        function, tag, med, _minimum, _samples = line.split("\t")
        figures[(function, tag)].append(float(med))
    return figures

cold = read_window(f"{results}/window_cold.txt")
warm = read_window(f"{results}/window.txt")
print("\nWindows, offscreen (targets: first activation <= 16 ms, button press <= 1 ms)")
print("| Window | First activation, fresh process | First activation | Re-activation | Button press |")
print("|---|---:|---:|---:|---:|")
for form in ("Form1", "Form2", "Form3", "Form4", "Form5"):
    def ms(figures, function, last=True):
        values = figures.get((function, form))
        if not values:
            return "–"
        value = values[-1] if last else median(values)
        return f"{value / 1e6:.2f} ms"
    press = warm.get(("buttonPress", form))
    press_text = f"{press[-1] / 1e3:.1f} µs" if press else "–"
    print(f"| {form} | {ms(cold, 'coldActivation', last=False)} | {ms(warm, 'firstActivation')} | "
          f"{ms(warm, 'reactivation')} | {press_text} |")
print("\ntavrelon-charts (targets: start-up <= 1.30 x baseline, a district change <= 16 ms)")
print("| Measure | tavrelon-charts | Baseline | Ratio | |")
print("|---|---:|---:|---:|---|")
for index, label in ((0, "Start-up from probe load"), (1, "Start-up from process start"),
                     (2, "CPU time to the shown window")):
    c = median(runs["charts"][index])
    b = median(runs["baseline"][index])
    print(f"| {label} | {c:.1f} ms | {b:.1f} ms | {c / b:.3f} | {verdict(c / b <= 1.30)} |")
for line in open(f"{results}/charts.txt"):
    function, tag, med, minimum, _samples = line.split("\t")
    print(f"| District change, {tag}, table and curves painted | {float(med) / 1e6:.2f} ms | – | – | "
          f"{verdict(float(med) <= 16e6)} |")
print("\nFresh process: median of the processes' single samples; the other columns: medians of\n"
      "repeated samples within one process, the last of Qt Test's two runs of each function.")
PY
