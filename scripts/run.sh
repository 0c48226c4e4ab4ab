#!/usr/bin/env bash
# Installs what is missing, builds Tavrelon and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
build_preset default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tavrelon is built, but there is no graphical display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    exit 1
fi
say "Starting Tavrelon"
exec "$TAVRELON_ROOT/build/default/app/tavrelon"
