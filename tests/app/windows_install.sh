#!/usr/bin/env bash
# Installs calvane-setup.exe silently into a fresh Wine prefix, checks what it put where (the
# programs under Program Files, the Start-menu shortcut, the entry of "Apps & features"), starts
# the installed programs, then uninstalls silently and checks that nothing is left. Needs a
# display (DISPLAY) and xdotool.
# Usage: windows_install.sh calvane-setup.exe EXAMPLES_FOLDER
set -euo pipefail
setup=$(realpath "$1")
examples=$(realpath "$2")
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
app=
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
fail() {
    echo "installer: $*" >&2
    exit 1
}
WINEARCH=win64 wineboot --init 2>/dev/null
wineserver -w

wine "$(winepath -w "$setup")" /S
wineserver -w
folder="$WINEPREFIX/drive_c/Program Files/Calvane"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Calvane.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Calvane'
for file in calvane.exe calvane-cli.exe desinstaller.exe; do
    [[ -f $folder/$file ]] || fail "$file not installed"
done
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
registered() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = $2 = ""; sub(/^ +/, ""); print }'; }
[[ $(registered DisplayName) == Calvane ]] || fail "DisplayName: $(registered DisplayName)"
[[ $(registered DisplayVersion) == 1.0.0 ]] || fail "DisplayVersion: $(registered DisplayVersion)"
[[ $(registered UninstallString) == '"C:\Program Files\Calvane\desinstaller.exe"' ]] ||
    fail "UninstallString: $(registered UninstallString)"
[[ $(registered QuietUninstallString) == '"C:\Program Files\Calvane\desinstaller.exe" /S' ]] ||
    fail "QuietUninstallString: $(registered QuietUninstallString)"
echo "Installed: $(cd "$folder" && ls | paste -sd' '), the shortcut and the uninstall entry"

# The installed programs run: the command line summarises the example, the window opens.
wine "C:\\Program Files\\Calvane\\calvane-cli.exe" -d , -o "$(winepath -w "$WINEPREFIX/resume.csv")" \
    "$(winepath -w "$examples/releves-baguage.csv")"
cmp "$WINEPREFIX/resume.csv" "$examples/releves-baguage.resume.csv"
wine "C:\\Program Files\\Calvane\\calvane.exe" &
app=$!
opened=
for _ in $(seq 300); do
    opened=$(xdotool search --onlyvisible --name '^Calvane - par Rezaroze$' 2>/dev/null || true)
    [[ -n $opened ]] && break
    sleep 0.2
done
[[ -n $opened ]] || fail "the installed window did not open"
kill "$app"
app=
wineserver -k 2>/dev/null || true

# The uninstaller copies itself away to delete its own file: wait for every program to end.
wine "C:\\Program Files\\Calvane\\desinstaller.exe" /S
wineserver -w
[[ ! -e $folder ]] || fail "left behind: $(ls "$folder")"
[[ ! -e $shortcut ]] || fail "the shortcut is left"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left"
echo "Installed, started and uninstalled silently; installer $(stat -c %s "$setup") bytes."
