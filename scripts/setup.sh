# Shared by run.sh and test.sh: installs the Debian packages the build needs
# (only those missing) and configures and builds the given preset.
set -euo pipefail

TAVRELON_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
REQUIRED_PACKAGES=(
    cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev fonts-wqy-microhei
    # for the design toolkit: the command line, XLSX, pictures and its manual page
    libcli11-dev libxlsxwriter-dev qt6-svg-dev help2man
    # libcsv: the reference reading of CSV that the batch reader is fuzzed against
    libcsv-dev
    # to read the toolkit's files back in the tests: openpyxl for XLSX, pdftotext for PDF
    python3-openpyxl poppler-utils
    # LibreOffice without its desktop, to print workbooks to PDF and count their pages
    libreoffice-calc-nogui
    # for the Python module and its tests: pybind11, numpy, pytest, pandas
    python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest python3-pandas
    # for the packaging tests: the Debian package, the desktop files, a real
    # X server to start the installed program on, the Windows version record
    dpkg-dev file desktop-file-utils appstream xvfb xauth xdotool binutils-mingw-w64-x86-64 python3
    # for the window tests on a real X server: a window manager and xprop
    openbox x11-utils
    # Qt's own dialogs and context menus in Chinese
    qt6-translations-l10n
    # GNU time, for the peak memory of a command in tests and benchmarks
    time
    # for the fuzz tests: clang with its libFuzzer runtime
    clang libclang-rt-14-dev
    # the library's number texts: fast_float reads doubles, {fmt} writes them
    libfast-float-dev libfmt-dev
    # the browser edition: the library in WebAssembly, node with its npm for
    # the page's tools (npm ci in web/), a browser for its tests
    emscripten nodejs chromium
)

say() { printf '==> %s\n' "$*"; }

install_missing_packages() {
    local missing=()
    for package in "${REQUIRED_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    # Debian's own nodejs comes without npm, which is then a package of its
    # own; a nodejs that brings npm (as NodeSource's does) needs none.
    command -v npm >/dev/null || missing+=(npm)
    if [ ${#missing[@]} -eq 0 ]; then
        say "All required packages are installed."
        return
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
        sudo=(sudo)
    fi
    say "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

build_preset() {
    local preset=$1
    shift
    cd "$TAVRELON_ROOT"
    say "Configuring (preset $preset)"
    cmake --preset "$preset" "$@" >/dev/null
    say "Building (preset $preset)"
    cmake --build --preset "$preset"
}
