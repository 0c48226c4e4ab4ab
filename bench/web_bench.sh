#!/usr/bin/env bash
# The browser edition in Debian's Chromium, headless, opened from disk: time
# to the first usable calculator, a press of 计算 until the report is shown
# (first and later presses, each calculator), and the file's size. Not a
# test: it prints medians against the targets (≤ 300 ms, ≤ 5 ms, ≤ 1.5 MB).
# Usage: bash bench/web_bench.sh   (RUNS=15 by default; TAVRELON_PAGE names a
#        built tavrelon.html and skips the build)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
say() { printf '==> %s\n' "$*"; }

if [ ! -d "$ROOT/web/node_modules/playwright-core" ]; then
    say "Installing the page's tools (npm ci)"
    (cd "$ROOT/web" && npm ci --no-audit --no-fund >/dev/null)
fi
if [ -z "${TAVRELON_PAGE:-}" ]; then
    say "Building the page (preset web)"
    (cd "$ROOT" && cmake --preset web >/dev/null && cmake --build --preset web --target tavrelon_page)
    TAVRELON_PAGE=$ROOT/build/web/web/tavrelon.html
fi
say "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
RUNS=${RUNS:-15} TAVRELON_PAGE=$TAVRELON_PAGE node "$ROOT/bench/web_bench.mjs"
# 计算图表: a district change, table and curves redrawn (≤ 16 ms).
RUNS=${RUNS:-15} TAVRELON_PAGE=$TAVRELON_PAGE node "$ROOT/bench/web_tables_bench.mjs"
