#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks that
# the desktop finds what it needs there and that the program starts.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps readelf desktop-file-validate appstreamcli xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
# The program's package; the same run makes python3-tavrelon beside it.
deb=$(ls "$scratch"/out/tavrelon_*.deb)
echo "package: $(basename "$deb")"

fail() { echo "FAIL: $*"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries found by shlibdeps"
[[ $depends == *libxlsxwriter* ]] || fail "Depends lacks libxlsxwriter, which the XLSX module needs"
[[ $depends == *libqt6svg6* ]] || fail "Depends lacks Qt SVG, which the picture module needs"
[[ $depends == *"fonts-wqy-microhei | fonts-noto-cjk"* ]] || fail "Depends lacks a CJK font"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[[ $(dpkg-deb -f "$deb" Description) == *Guangzhou* ]] || fail "no Description"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
id=org.example.tavrelon.Tavrelon
charts=org.example.tavrelon.Charts
for file in usr/bin/tavrelon usr/bin/tavrelon-cli usr/share/man/man1/tavrelon-cli.1 \
            "usr/share/applications/$id.desktop" \
            "usr/share/metainfo/$id.metainfo.xml" \
            "usr/share/icons/hicolor/128x128/apps/$id.png" \
            "usr/share/icons/hicolor/scalable/apps/$id.svg" \
            usr/bin/tavrelon-charts "usr/share/applications/$charts.desktop" \
            "usr/share/metainfo/$charts.metainfo.xml"; do
    [ -e "$root/$file" ] || fail "$file is missing"
done

# The browser edition, when the web build made it before the package.
page=$(sed -n 's/^TAVRELON_WEB_PAGE:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -n "$page" ] && [ -e "$page" ]; then
    cmp -s "$page" "$root/usr/share/tavrelon/tavrelon.html" || fail "the package lacks the built tavrelon.html"
    echo "tavrelon.html: in the package"
fi

grep -q '<binary>tavrelon-cli</binary>' "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metadata does not list tavrelon-cli"

# The installed command finds its modules where the package put them.
cli="$root/usr/bin/tavrelon-cli"
[ "$("$cli" q 越秀区 2 5 --method general)" = 505.812 ] || fail "the installed tavrelon-cli gives a wrong q"
"$cli" table 越秀区 -o "$scratch/table.xlsx" || fail "the installed tavrelon-cli cannot write XLSX"
env -u DISPLAY -u WAYLAND_DISPLAY "$cli" curves 越秀区 -o "$scratch/curves.png" ||
    fail "the installed tavrelon-cli cannot draw without a display"
[[ $(file -b "$scratch/curves.png") == "PNG image data, 960 x 640"* ]] || fail "the curves are not a 960 x 640 PNG"
printf 'time,rain\n2026-06-01 08:05,1\n2026-06-01 08:10,2\n' |
    "$cli" event 越秀区 - --durations 5,10 -o "$scratch/event.xlsx" 2>/dev/null ||
    fail "the installed tavrelon-cli cannot write the maxima of a record to XLSX"
# tavrelon-charts loads the same XLSX module, and only on export: linked,
# libxlsxwriter and its crypto library would be loaded before its window.
readelf -d "$root/usr/bin/tavrelon-charts" | grep -q 'NEEDED.*libxlsxwriter' &&
    fail "tavrelon-charts links libxlsxwriter instead of loading the XLSX module"
man_text=$(zcat -f "$root"/usr/share/man/man1/tavrelon-cli.1*)
for command in period event; do
    grep -q "$command" <<<"$man_text" || fail "the manual page does not describe $command"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$root/usr/share/applications/$charts.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$charts.metainfo.xml"

# The installed program starts and shows its main window on a real X server.
xvfb-run -a bash -c '
    QT_QPA_PLATFORM=xcb "$1" & pid=$!
    timeout 20 xdotool search --sync --name "^Tavrelon$" >/dev/null
    found=$?
    kill $pid
    exit $found
' _ "$root/usr/bin/tavrelon" || fail "the installed program showed no main window"
xvfb-run -a bash -c '
    QT_QPA_PLATFORM=xcb "$1" & pid=$!
    timeout 20 xdotool search --sync --name "^Tavrelon 计算图表$" >/dev/null
    found=$?
    kill $pid
    exit $found
' _ "$root/usr/bin/tavrelon-charts" || fail "the installed tavrelon-charts showed no window"
echo "the package installs and both programs start"
