#!/usr/bin/env bash
# Times `tavrelon-cli batch` on 10^3, 10^5 and 10^6 generated rows beside the
# same job done with pandas (bench/batch_pandas.py), RUNS times each,
# alternately; wall time and peak resident memory from GNU time. Not a test:
# it prints a table of medians and ratios; raw results stay in
# build/bench-batch/results.
# Usage: bash bench/batch_bench.sh        (RUNS=3 by default; SIZES="1000 100000 1000000";
#        TAVRELON_CLI=path/to/tavrelon-cli skips the build)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench-batch
RESULTS=$BUILD/results
RUNS=${RUNS:-3}
SIZES=${SIZES:-"1000 100000 1000000"}
PYTHON=/usr/bin/python3 # Debian's interpreter, where python3-pandas installs

say() { printf '==> %s\n' "$*"; }

[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 1; }
if [ -z "${TAVRELON_CLI:-}" ]; then
    say "Building tavrelon-cli in $BUILD"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVRELON_BUILD_TESTS=OFF -DTAVRELON_BUILD_BENCH=OFF >/dev/null
    cmake --build "$BUILD" --target tavrelon-cli
    TAVRELON_CLI=$BUILD/cli/tavrelon-cli
fi
HAVE_PANDAS=1
"$PYTHON" -c 'import numpy, pandas' 2>/dev/null || HAVE_PANDAS=0
[ "$HAVE_PANDAS" = 1 ] || say "pandas is not installed (apt-get install python3-pandas): timing batch alone"

rm -rf "$RESULTS"
mkdir -p "$RESULTS"
: >"$RESULTS/times.txt"

# One run: "name rows wall_seconds peak_kib" into times.txt. Both write to a
# file in the same folder; batch writes to stdout redirected there (a file
# through -o would add an fsync that pandas does not do).
# The wall time from bash's clock (GNU time's has 10 ms steps), the peak
# resident set from GNU time.
time_once() {
    local name=$1 rows=$2 out=$3 start end
    shift 3
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$RESULTS/time.txt" "$@" >"$out" 2>/dev/null ||
        { echo "$name failed on $rows rows" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v name="$name" -v rows="$rows" -v start="$start" -v end="$end" -F': ' '
        /Maximum resident set size/ { rss = $2 }
        END { printf "%s %s %.4f %d\n", name, rows, end - start, rss }' "$RESULTS/time.txt" \
        >>"$RESULTS/times.txt"
}

for rows in $SIZES; do
    input=$RESULTS/rows_$rows.csv
    say "$rows rows: generating, then $RUNS runs of each"
    "$PYTHON" "$ROOT/bench/batch_rows.py" "$rows" >"$input"
    for ((i = 0; i < RUNS; ++i)); do
        time_once batch "$rows" "$RESULTS/batch_out.csv" "$TAVRELON_CLI" batch "$input"
        if [ "$HAVE_PANDAS" = 1 ]; then
            time_once pandas "$rows" /dev/null \
                "$PYTHON" "$ROOT/bench/batch_pandas.py" "$input" "$RESULTS/pandas_out.csv"
        fi
    done
    rm -f "$input" "$RESULTS/batch_out.csv" "$RESULTS/pandas_out.csv"
done

say "Summary (medians of $RUNS; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
"$PYTHON" - "$RESULTS/times.txt" <<'PY'
import statistics, sys
from collections import defaultdict

runs = defaultdict(list)
for line in open(sys.argv[1]):
    name, rows, wall, rss = line.split()
    runs[(name, int(rows))].append((float(wall), int(rss)))

def median(name, rows, index):
    values = [run[index] for run in runs.get((name, rows), [])]
    return statistics.median(values) if values else None

sizes = sorted({rows for _, rows in runs})
print("| Rows | batch: wall | batch: peak RSS | pandas: wall | pandas: peak RSS | pandas ÷ batch (wall) |")
print("|---:|---:|---:|---:|---:|---:|")
for rows in sizes:
    bw, br = median("batch", rows, 0), median("batch", rows, 1)
    pw, pr = median("pandas", rows, 0), median("pandas", rows, 1)
    pandas = f"{pw:.3f} s | {pr / 1024:.1f} MiB | {pw / bw:.1f} ×" if pw else "– | – | –"
    print(f"| {rows:,} | {bw:.3f} s | {br / 1024:.1f} MiB | {pandas} |")
low, high = min(sizes), max(sizes)
grown = (median("batch", high, 1) - median("batch", low, 1)) / 1024
print(f"\nbatch's peak RSS at {high:,} rows is {grown:+.2f} MiB from {low:,} rows "
      f"(target: at most +2 MiB).")
PY
