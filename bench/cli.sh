#!/usr/bin/env bash
# Builds tavrelon-cli and the bare yardstick in build/bench and times them
# as whole processes (bench/cli_bench.py). Not a test; nothing is asserted.
# Usage: bash bench/cli.sh [RUNS]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRELON_BUILD_TESTS=OFF -DTAVRELON_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target tavrelon-cli tavrelon-xlsx tavrelon-render bare_print
QT_QPA_PLATFORM=offscreen python3 "$ROOT/bench/cli_bench.py" "$BUILD/cli/tavrelon-cli" "$BUILD/bench/bare_print" "${1:-40}"
