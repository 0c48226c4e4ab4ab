#!/usr/bin/env bash
# Times `tavrelon-cli event` on a year of 1-minute readings (525,600 rows,
# a few storms) beside the maxima found with pandas (bench/event_pandas.py),
# RUNS times each, alternately; wall time from bash's clock, peak resident
# memory from GNU time. Then one return period found against one intensity
# computed (build/.../bench/period_bench, Google Benchmark). Not a test: it
# prints medians and ratios.
# Usage: bash bench/event_bench.sh   (RUNS=3 by default; TAVRELON_CLI and
#        PERIOD_BENCH name built programs and skip the build)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench-event
RESULTS=$BUILD/results
RUNS=${RUNS:-3}
PYTHON=/usr/bin/python3

say() { printf '==> %s\n' "$*"; }

[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 1; }
if [ -z "${TAVRELON_CLI:-}" ] || [ -z "${PERIOD_BENCH:-}" ]; then
    say "Building tavrelon-cli and period_bench in $BUILD"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVRELON_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target tavrelon-cli period_bench
    TAVRELON_CLI=$BUILD/cli/tavrelon-cli
    PERIOD_BENCH=$BUILD/bench/period_bench
fi
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
: >"$RESULTS/times.txt"

record=$RESULTS/year.csv
say "Generating a year of 1-minute readings"
"$PYTHON" - "$record" <<'PY'
import datetime, random, sys
random.seed(2026)
start = datetime.datetime(2025, 1, 1, 0, 1)
minute = datetime.timedelta(minutes=1)
with open(sys.argv[1], "w") as f:
    f.write("time,rain\n")
    storm = 0
    for i in range(525_600):
        if storm == 0 and random.random() < 1 / 5000:
            storm = random.randint(30, 300)
        depth = round(random.uniform(0, 3), 1) if storm else 0.0
        storm = max(storm - 1, 0)
        f.write(f"{(start + i * minute).strftime('%Y-%m-%d %H:%M')},{depth}\n")
PY

time_once() {
    local name=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$RESULTS/time.txt" "$@" >/dev/null 2>&1 ||
        { echo "$name failed" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v name="$name" -v start="$start" -v end="$end" -F': ' '
        /Maximum resident set size/ { rss = $2 }
        END { printf "%s %.4f %d\n", name, end - start, rss }' "$RESULTS/time.txt" \
        >>"$RESULTS/times.txt"
}

HAVE_PANDAS=1
"$PYTHON" -c 'import pandas' 2>/dev/null || HAVE_PANDAS=0
say "$RUNS runs of each"
for ((i = 0; i < RUNS; ++i)); do
    time_once event "$TAVRELON_CLI" event 越秀区 "$record"
    [ "$HAVE_PANDAS" = 0 ] || time_once pandas "$PYTHON" "$ROOT/bench/event_pandas.py" "$record"
done

say "Summary (medians of $RUNS; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
"$PYTHON" - "$RESULTS/times.txt" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, wall, rss = line.split()
    runs.setdefault(name, []).append((float(wall), int(rss)))
med = {n: (statistics.median(w for w, _ in r), statistics.median(m for _, m in r))
       for n, r in runs.items()}
ew, em = med["event"]
print(f"event, a year of 1-minute readings: {ew:.3f} s, peak RSS {em / 1024:.1f} MiB")
if "pandas" in med:
    pw, pm = med["pandas"]
    print(f"pandas rolling maxima alone:        {pw:.3f} s, peak RSS {pm / 1024:.1f} MiB"
          f"  (pandas ÷ event: {pw / ew:.1f} ×)")
PY
say "One return period against one intensity"
"$PERIOD_BENCH" --benchmark_min_time=0.5 2>/dev/null | grep -E "Forward|Inverse"
