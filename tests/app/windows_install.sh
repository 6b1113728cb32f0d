#!/usr/bin/env bash
# Installs calvane-setup.exe silently into a fresh Wine prefix, checks what it put where (the
# programs under Program Files, the Start-menu shortcut, the entry of "Apps & features"), starts
# the installed programs, checks that uninstalling while the window is open changes nothing,
# installs again into another folder, which replaces the first installation, then uninstalls
# silently and checks that nothing is left. Needs a display (DISPLAY) and xdotool.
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
installed=(calvane.exe calvane-cli.exe desinstallation.exe desinstaller.exe)
for file in "${installed[@]}"; do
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

# Uninstalling while the window is open gives up before removing anything (a silent run does
# not wait for the user to close it), with status 2: desinstaller.exe as a user or a script
# starts it, and the uninstaller itself in place (_?=, which takes the rest of the command line
# as it is), as the installer starts it.
printf '%s\r\n' '@echo off' '"C:\Program Files\Calvane\desinstallation.exe" /S _?=C:\Program Files\Calvane' \
    'exit /b %errorlevel%' >"$WINEPREFIX/drive_c/desinstaller-en-place.bat"
refused() {
    local status=0
    wine "$@" || status=$?
    ((status == 2)) || fail "$* while Calvane runs ended with status $status"
}
refused 'C:\Program Files\Calvane\desinstaller.exe' /S
refused cmd /c 'C:\desinstaller-en-place.bat'
for file in "${installed[@]}"; do
    [[ -f $folder/$file ]] || fail "$file removed while Calvane runs"
done
[[ -f $shortcut ]] || fail "the shortcut was removed while Calvane runs"
[[ $(registered DisplayName) == Calvane ]] || fail "the entry was removed while Calvane runs"
kill "$app"
app=
wineserver -k 2>/dev/null || true
echo "Uninstalling while the window was open changed nothing (status 2)"

# A second installation into another folder replaces the first: one folder, one entry, one
# shortcut, which lead to the second.
other="$WINEPREFIX/drive_c/Outils/Calvane"
wine "$(winepath -w "$setup")" /S '/D=C:\Outils\Calvane'
wineserver -w
[[ ! -e $folder ]] || fail "the first installation is left: $(ls "$folder")"
for file in "${installed[@]}"; do
    [[ -f $other/$file ]] || fail "$file not installed into the second folder"
done
[[ $(registered InstallLocation) == 'C:\Outils\Calvane' ]] ||
    fail "InstallLocation: $(registered InstallLocation)"
[[ $(registered UninstallString) == '"C:\Outils\Calvane\desinstaller.exe"' ]] ||
    fail "UninstallString: $(registered UninstallString)"
grep -aq 'Outils' <(tr -d '\0' <"$shortcut") || fail "the shortcut does not lead to the second folder"
echo "Installing into C:\Outils\Calvane replaced the first installation"

# The uninstaller copies itself away to delete its own file: wait for every program to end.
status=0
wine 'C:\Outils\Calvane\desinstaller.exe' /S || status=$?
((status == 0)) || fail "uninstalling ended with status $status"
wineserver -w
[[ ! -e $other ]] || fail "left behind: $(ls "$other")"
[[ ! -e $shortcut ]] || fail "the shortcut is left"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left"
echo "Installed, started and uninstalled silently; installer $(stat -c %s "$setup") bytes."
