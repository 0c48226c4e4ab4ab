#!/usr/bin/env bash
# Runs a window test on a real X server with a window manager, as users have
# it: focus, activation and modal boxes then go through X, not through Qt's
# offscreen shortcuts. Usage: run_on_x.sh TEST [ARGUMENTS...]
set -uo pipefail
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
server='' manager=''
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it
# listens, so tests run side by side never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/server.log" &
server=$!
for _ in $(seq 300); do
    [ -s "$scratch/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/server.log"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# Without a window manager nothing activates windows, and every test would
# fail for a reason of its own; wait for it, however slow the machine is.
# A first start on a fresh machine has been seen to die without a word:
# start it again when it has gone.
openbox >/dev/null 2>&1 &
manager=$!
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    if ! kill -0 "$manager" 2>/dev/null; then
        openbox >/dev/null 2>&1 &
        manager=$!
    fi
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "The window manager did not start on $DISPLAY"; exit 1; }

QT_QPA_PLATFORM=xcb "$@"
