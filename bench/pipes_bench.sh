#!/usr/bin/env bash
# Times `tavrelon-cli pipes` on generated networks (bench/sewer_network.py)
# of 10^4 and 10^5 segments, designed and written as CSV, beside its two
# yardsticks in the same run: `tavrelon-cli batch` on 10^4 generated rows
# (bench/batch_rows.py), and pipes itself on 10^4 for the growth to 10^5.
# RUNS times each, alternately; wall time and peak resident memory from GNU
# time. Not a test: it prints medians and the two ratios.
# Usage: bash bench/pipes_bench.sh   (RUNS=5 by default;
#        TAVRELON_CLI=path/to/tavrelon-cli skips the build)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench-pipes
RESULTS=$BUILD/results
RUNS=${RUNS:-5}
PYTHON=/usr/bin/python3

say() { printf '==> %s\n' "$*"; }

[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 1; }
if [ -z "${TAVRELON_CLI:-}" ]; then
    say "Building tavrelon-cli in $BUILD"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVRELON_BUILD_TESTS=OFF -DTAVRELON_BUILD_BENCH=OFF >/dev/null
    cmake --build "$BUILD" --target tavrelon-cli
    TAVRELON_CLI=$BUILD/cli/tavrelon-cli
fi

rm -rf "$RESULTS"
mkdir -p "$RESULTS"
: >"$RESULTS/times.txt"
"$PYTHON" "$ROOT/bench/batch_rows.py" 10000 >"$RESULTS/rows_10000.csv"
"$PYTHON" "$ROOT/bench/sewer_network.py" 10000 >"$RESULTS/network_10000.csv"
"$PYTHON" "$ROOT/bench/sewer_network.py" 100000 >"$RESULTS/network_100000.csv"

# One run: "name wall_seconds peak_kib" into times.txt; the wall time from
# bash's clock (GNU time's has 10 ms steps), the peak resident set from GNU time.
time_once() {
    local name=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$RESULTS/time.txt" "$@" >"$RESULTS/out.csv" 2>/dev/null ||
        { echo "$name failed" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v name="$name" -v start="$start" -v end="$end" -F': ' '
        /Maximum resident set size/ { rss = $2 }
        END { printf "%s %.4f %d\n", name, end - start, rss }' "$RESULTS/time.txt" \
        >>"$RESULTS/times.txt"
}

say "$RUNS runs of each, alternately"
for ((i = 0; i < RUNS; ++i)); do
    time_once batch_10000 "$TAVRELON_CLI" batch "$RESULTS/rows_10000.csv"
    time_once pipes_10000 "$TAVRELON_CLI" pipes "$RESULTS/network_10000.csv" -P 3
    time_once pipes_100000 "$TAVRELON_CLI" pipes "$RESULTS/network_100000.csv" -P 3
done

say "Summary (medians of $RUNS; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
"$PYTHON" - "$RESULTS/times.txt" <<'PY'
import statistics, sys
from collections import defaultdict

runs = defaultdict(list)
for line in open(sys.argv[1]):
    name, wall, rss = line.split()
    runs[name].append((float(wall), int(rss)))
wall = {name: statistics.median(w for w, _ in values) for name, values in runs.items()}
rss = {name: statistics.median(r for _, r in values) for name, values in runs.items()}
print("| Run | wall | peak RSS |")
print("|---|---:|---:|")
for name in ("batch_10000", "pipes_10000", "pipes_100000"):
    print(f"| {name.replace('_', ' ')} | {wall[name]:.3f} s | {rss[name] / 1024:.1f} MiB |")
print(f"\npipes 10^4 ÷ batch 10^4: {wall['pipes_10000'] / wall['batch_10000']:.2f} (target ≤ 2)")
print(f"pipes 10^5 ÷ pipes 10^4: {wall['pipes_100000'] / wall['pipes_10000']:.2f} (target ≤ 10)")
PY
