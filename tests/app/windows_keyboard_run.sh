#!/usr/bin/env bash
# Runs the real calvane.exe under Wine as a user would with the keyboard only: Enter on the
# button, the example table typed into the open dialog, Enter on the notice, a name without
# extension typed into the save dialog, Enter on the success message, Alt+F4. The summary must be
# the example's, byte for byte. Needs a display (DISPLAY), xdotool and a Wine prefix whose
# regional settings it borrows for the run (the decimal comma), and gives back afterwards.
# Usage: windows_keyboard_run.sh calvane.exe EXAMPLES_FOLDER
set -euo pipefail
exe=$1
examples=$2
work=$(mktemp -d)
app=
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null || true
    wine reg delete 'HKCU\Control Panel\International' /v sDecimal /f >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$examples/releves-baguage.csv" "$work/"

# Waits for a window of that exact title to show, and gives the keyboard to it. Windows come
# and go meanwhile, which the search may trip over: it is simply tried again.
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
}

# The example table is written with the decimal comma of a French-speaking user.
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null
wine "$exe" &
app=$!

window "Calvane - par Rezaroze"
# The button has the focus when the window opens.
xdotool key Return
window "Open"
xdotool type --delay 10 "$(winepath -w "$work/releves-baguage.csv")"
xdotool key Return
# Message boxes are captioned with the program file's name.
window "calvane"
xdotool key Return
window "Save As"
xdotool type --delay 10 "$(winepath -w "$work/resume")"
xdotool key Return
window "calvane"
xdotool key Return
sleep 0.5
# The run is over and the window is ready: Alt+F4 closes it and ends the program.
window "Calvane - par Rezaroze"
xdotool key alt+F4
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "calvane.exe still runs after Alt+F4" >&2
    exit 1
fi
wait "$app"
app=
cmp "$work/resume.csv" "$examples/releves-baguage.resume.csv"
echo "The keyboard run wrote the example's summary."
