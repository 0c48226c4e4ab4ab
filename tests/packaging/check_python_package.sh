#!/usr/bin/env bash
# Builds the Debian packages, checks that python3-tavrelon holds the module
# and depends on what it needs, and imports it from the unpacked root in an
# interpreter that sees nothing of the build.
# Usage: check_python_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }

deb=$(ls "$scratch"/out/python3-tavrelon_*_amd64.deb) || fail "no python3-tavrelon package"
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *python3-numpy* ]] || fail "Depends lacks python3-numpy"
abi=$(/usr/bin/python3 -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')
next=$(/usr/bin/python3 -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1] + 1}")')
[[ $depends == *"python3 (>= $abi)"* && $depends == *"python3 (<< $next)"* ]] ||
    fail "Depends does not tie the package to Python $abi"
[ "$(dpkg-deb -f "$deb" Section)" = python ] || fail "Section is not python"

# Each file in one package only: the main package keeps no Python files.
main=$(ls "$scratch"/out/tavrelon_*_amd64.deb) || fail "no tavrelon package"
dpkg-deb -c "$main" | grep -q dist-packages && fail "the tavrelon package holds Python files"
dpkg-deb -c "$deb" | grep -q ' ./usr/bin/' && fail "python3-tavrelon holds programs"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
site="$root/usr/lib/python3/dist-packages"
for file in __init__.py __init__.pyi py.typed; do
    [ -e "$site/tavrelon/$file" ] || fail "tavrelon/$file is missing"
done

# -I: no PYTHONPATH, no user site, no current folder; the path is given here.
cd "$scratch"
q=$(/usr/bin/python3 -I -c '
import sys
sys.path.insert(0, sys.argv[1])
import tavrelon
assert tavrelon.__file__.startswith(sys.argv[1]), tavrelon.__file__
print(tavrelon.intensity_text("越秀区", 2, 5, method="general"))
' "$site") || fail "the installed module does not import"
[ "$q" = 505.812 ] || fail "the installed module gives q = $q"
echo "python3-tavrelon installs and imports"
