#!/usr/bin/env bash
# Installs what is missing, builds Tavrelon and runs every test.
# Extra arguments go to CMake's configure step (CI adds -DTAVRELON_WERROR=ON).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages
build_preset default "$@"
say "Running the tests"
ctest --preset default
