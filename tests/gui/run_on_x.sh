#!/usr/bin/env bash
# Runs a window test on a real X server with a window manager, as users have
# it: focus, activation and modal boxes then go through X, not through Qt's
# offscreen shortcuts. Usage: run_on_x.sh TEST [ARGUMENTS...]
set -uo pipefail
for tool in xvfb-run openbox xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox >/dev/null 2>&1 & manager=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill $manager
    exit $status
' _ "$@"
