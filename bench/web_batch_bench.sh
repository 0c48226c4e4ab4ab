#!/usr/bin/env bash
# The Batch tab of tavrelon.html in headless Chromium against
# `tavrelon-cli batch` on the same generated file (bench/batch_rows.py), for
# 10^5 and 10^6 rows, RUNS times each: wall time (the page's from choosing
# the file, a second after the tab opened and started its worker, to the
# result shown; the command line's with its output to a file) and the peak resident memory of the tab
# (Chromium's renderer) and of all of Chromium. Not a test: it prints a
# table of medians against the target (the page ≤ 2 × the command line).
# Usage: bash bench/web_batch_bench.sh  (RUNS=3, SIZES="100000 1000000";
#        TAVRELON_PAGE and TAVRELON_CLI name built ones and skip the builds)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RESULTS=$ROOT/build/bench-web-batch
RUNS=${RUNS:-3}
SIZES=${SIZES:-"100000 1000000"}
say() { printf '==> %s\n' "$*"; }

if [ -z "${TAVRELON_PAGE:-}" ]; then
    say "Building the page (preset web)"
    (cd "$ROOT" && cmake --preset web >/dev/null && cmake --build --preset web --target tavrelon_page)
    TAVRELON_PAGE=$ROOT/build/web/web/tavrelon.html
fi
if [ -z "${TAVRELON_CLI:-}" ]; then
    say "Building tavrelon-cli (preset default)"
    (cd "$ROOT" && cmake --preset default >/dev/null && cmake --build build/default --target tavrelon-cli)
    TAVRELON_CLI=$ROOT/build/default/cli/tavrelon-cli
fi
mkdir -p "$RESULTS"
: >"$RESULTS/cli.txt"
files=()
for rows in $SIZES; do
    input=$RESULTS/rows_$rows.csv
    python3 "$ROOT/bench/batch_rows.py" "$rows" >"$input"
    files+=("$input")
    say "$rows rows: tavrelon-cli batch, $RUNS runs"
    for ((i = 0; i < RUNS; ++i)); do
        start=$EPOCHREALTIME
        "$TAVRELON_CLI" batch "$input" >"$RESULTS/cli_out.csv" 2>/dev/null || true
        end=$EPOCHREALTIME
        echo "$input $start $end" >>"$RESULTS/cli.txt"
    done
done
say "The page, $RUNS runs of each (load average $(cut -d' ' -f1-3 /proc/loadavg))"
RUNS=$RUNS node "$ROOT/bench/web_batch_bench.mjs" "$TAVRELON_PAGE" "${files[@]}" >"$RESULTS/page.txt"

say "Summary (medians of $RUNS; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
python3 - "$RESULTS/cli.txt" "$RESULTS/page.txt" <<'PY'
import json, statistics, sys
from collections import defaultdict

cli = defaultdict(list)
for line in open(sys.argv[1]):
    name, start, end = line.split()
    cli[name].append(float(end) - float(start))
page = defaultdict(list)
for line in open(sys.argv[2]):
    run = json.loads(line)
    page[run["file"]].append(run)
print("| Rows | tavrelon-cli batch | the page | page ÷ CLI | tab's peak RSS (at rest) | Chromium's peak RSS (at rest) |")
print("|---:|---:|---:|---:|---:|---:|")
for name in cli:
    rows = int(name.rsplit("_", 1)[1].split(".")[0])
    c = statistics.median(cli[name])
    runs = page[name]
    p = statistics.median(run["seconds"] for run in runs)
    tab = statistics.median(run["peak"]["renderer"] for run in runs)
    tab0 = statistics.median(run["before"]["renderer"] for run in runs)
    everything = statistics.median(run["peak"]["all"] for run in runs)
    everything0 = statistics.median(run["before"]["all"] for run in runs)
    print(f"| {rows:,} | {c:.3f} s | {p:.3f} s | {p / c:.1f} × | {tab:.0f} MiB ({tab0:.0f}) | "
          f"{everything:.0f} MiB ({everything0:.0f}) |")
PY
