#!/usr/bin/env bash
# Installs what is missing, builds Tavrelon and runs every test: the ordinary
# build, the browser edition, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a bounded run of each fuzz target.
# Extra arguments go to CMake's configure steps (CI adds -DTAVRELON_WERROR=ON).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages

build_preset default "$@"
say "Running the tests"
ctest --preset default

say "Installing the page's tools (npm ci in web/)"
(cd "$TAVRELON_ROOT/web" && npm ci --no-audit --no-fund --loglevel=error)
build_preset web "$@"
say "Running the browser edition's tests"
ctest --preset web
# The package takes the page in once it is built.
ctest --preset default -R debian_package

build_preset asan "$@"
say "Running the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# The package holds the ordinary build; it is tested above.
ctest --preset asan --label-exclude packaging

build_preset fuzz "$@"
say "Fuzzing the engine's text functions (bounded runs)"
ctest --preset fuzz
