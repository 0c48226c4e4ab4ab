#!/usr/bin/env bash
# Renders resources/tavrelon.svg into the committed 128 x 128 PNG and the
# Windows .ico (a PNG-compressed icon). Needs rsvg-convert (librsvg2-bin) and python3.
set -euo pipefail
cd "$(dirname "$0")/../resources"
rsvg-convert -w 128 -h 128 -f png -o tavrelon.png tavrelon.svg
python3 - <<'PY'
import struct
png = open("tavrelon.png", "rb").read()
# ICONDIR, one ICONDIRENTRY (0 means 256; 128 fits a byte), then the PNG.
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", 128, 128, 0, 0, 1, 32, len(png), 6 + 16)
open("tavrelon.ico", "wb").write(header + entry + png)
PY
