#!/usr/bin/env bash
# Reads the icon, the manifest and the version block back from the built Windows program and
# checks them against what its start-up requires. Prints what it read.
# Usage: check_windows_resources.sh PROGRAM.exe APP_SOURCE_FOLDER
set -euo pipefail
exe=$1
app=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # what, expected, actual
    if [[ $2 == "$3" ]]; then
        printf '  %-34s %s\n' "$1" "$3"
    else
        printf '  %-34s %s   EXPECTED %s\n' "$1" "$3" "$2"
        failures=$((failures + 1))
    fi
}

echo "Resources of $exe:"
wrestool -l "$exe" | sed 's/^/  /'

# The icon MAINICON: the same images as the project's icon file.
wrestool -x --type=14 --name=MAINICON "$exe" >"$work/MAINICON.ico"
check "icon MAINICON images" "$(icotool -l "$app/calvane.ico" | paste -sd" ")" \
    "$(icotool -l "$work/MAINICON.ico" | paste -sd" ")"

# The manifest, type 24 number 1: the project's file as it is, with its values.
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml"
check "manifest type 24 number 1" "same as Project1.manifest" \
    "$(cmp -s "$work/manifest.xml" "$app/Project1.manifest" && echo "same as Project1.manifest" || echo differs)"
manifest() { grep -o "$1" "$work/manifest.xml" | head -1; }
check "dpiAware" "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>" \
    "$(manifest '<dpiAware [^>]*>[^<]*</dpiAware>')"
check "dpiAwareness" "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>" \
    "$(manifest '<dpiAwareness [^>]*>[^<]*</dpiAwareness>')"
check "common controls" 'type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    "$(manifest 'type="win32" name="Microsoft.Windows.Common-Controls" version="[^"]*"')"
check "common controls language, processor" 'language="*" processorArchitecture="*"' \
    "$(manifest 'language="[^"]*" processorArchitecture="[^"]*"')"
check "execution level" 'level="asInvoker" uiAccess="false"' "$(manifest 'level="[^"]*" uiAccess="[^"]*"')"
# Vista, 7, 8, 8.1 and 10.
check "supported systems" "e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" \
    "$(grep -o 'supportedOS Id="{[^}]*}' "$work/manifest.xml" | sed 's/.*{//; s/}$//' | paste -sd' ')"

# The version block, type 16 number 1: the fixed part after its signature FEEF04BD, then the
# strings in UTF-16.
wrestool -x --raw --type=16 --name=1 "$exe" >"$work/version.bin"
bytes=($(od -An -v -tx1 "$work/version.bin"))
start=-1
for ((i = 0; i + 3 < ${#bytes[@]}; i++)); do
    if [[ ${bytes[i]}${bytes[i + 1]}${bytes[i + 2]}${bytes[i + 3]} == bd04effe ]]; then
        start=$i
        break
    fi
done
((start >= 0)) || { echo "  no fixed version information" >&2; exit 1; }
dword() { # the little-endian 32-bit field number $1 of the fixed part
    local at=$((start + 4 * $1))
    echo "${bytes[at + 3]}${bytes[at + 2]}${bytes[at + 1]}${bytes[at]}"
}
check "file version (fixed)" "00010000 00000000" "$(dword 2) $(dword 3)"
check "product version (fixed)" "00010000 00000000" "$(dword 4) $(dword 5)"
check "file OS (Windows, 32-bit API)" "00000004" "$(dword 8)"
check "file type (application)" "00000001" "$(dword 9)"
strings=$(iconv -c -f UTF-16LE -t UTF-8 "$work/version.bin" | tr '\0' '\n' | grep -a -v '^$' || true)
# Each key comes after its block's length and type, which read as a character or two.
value() { printf '%s\n' "$strings" | grep -a -A1 -m1 "[^A-Za-z]$1\$" | sed -n 2p; }
check "string table" "040904E4" "$(printf '%s\n' "$strings" | grep -a -o -m1 '[0-9A-Fa-f]\{8\}$' || true)"
for key in FileVersion ProductVersion; do
    check "$key" "1.0.0.0" "$(value "$key")"
done
for key in FileDescription ProductName; do
    check "$key" "Project1" "$(value "$key")"
done
translation=$(LC_ALL=C grep -obUaP 'T\x00r\x00a\x00n\x00s\x00l\x00a\x00t\x00i\x00o\x00n\x00' "$work/version.bin" | cut -d: -f1)
# The key, its terminating zero and the padding to 32 bits, then English (US), Windows-1252.
at=$((translation + 24))
while [[ ${bytes[at]} == 00 && ${bytes[at + 1]} == 00 ]]; do at=$((at + 2)); done
check "Translation" "0409 04e4" "${bytes[at + 1]}${bytes[at]} ${bytes[at + 3]}${bytes[at + 2]}"

if ((failures)); then
    echo "$failures resource values differ" >&2
    exit 1
fi
echo "Every resource value is as required."
