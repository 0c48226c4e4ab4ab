#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler and
# reads the version record back. Usage: check_version_resource.sh RC_FILE
set -euo pipefail
windres=x86_64-w64-mingw32-windres
command -v "$windres" >/dev/null || { echo "SKIP: $windres is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$windres" --preprocessor=cpp --input "$1" --output "$scratch/tavrelon.res" --output-format res
python3 "$(dirname "$0")/check_version_resource.py" "$scratch/tavrelon.res"
