#!/usr/bin/env bash
# Takes docs/calvane-results-windows.png and docs/calvane-boxplots-windows.png: the results
# window of the Windows program under Wine, at 96 dpi with a decimal comma, after « Aperçu du
# résumé… » on the example table, on its table's page and on its box plots' page. Needs what
# ./scripts/install-deps.sh windows installs, and ImageMagick; the program must be cross-built
# (by default build/windows/app/calvane.exe). Runs in a Wine prefix and on a display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/windows/app/calvane.exe}
table=examples/releves-baguage.csv

if [[ ${2:-} != --on-display ]]; then
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "$0" "$exe" --on-display
    exit
fi

WINEARCH=win64 wineboot --init 2>/dev/null
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

wine "$exe" &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT

# Waits for a window of that exact title, gives it the keyboard, and prints its id.
window() {
    local id=
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [[ -n $id ]] && break
        sleep 0.2
    done
    [[ -n $id ]] || { echo "no window \"$1\"" >&2; exit 1; }
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.3
    echo "$id"
}

window "Calvane - par Rezaroze" >/dev/null
# The example's columns are the form's first numbers: the species in 5, the measures from 22.
xdotool key alt+a
window "Open" >/dev/null
xdotool type --delay 10 "$(winepath -w "$PWD/$table")"
xdotool key Return
results=$(window "Résumé - $(basename "$table")")
# Let it paint, and the second reading find the suspicious values' lines, before the capture.
sleep 1
import -window "$results" docs/calvane-results-windows.png
# The box plots' tab, second of the tab control, right of the choices.
xdotool mousemove --window "$results" 385 45 click 1
sleep 1
import -window "$results" docs/calvane-boxplots-windows.png
