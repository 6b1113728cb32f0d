#!/usr/bin/env bash
# Cross-builds calvane.exe, calvane-cli.exe, calvane-setup.exe and the tests for Windows, then
# runs the tests under Wine in a Wine prefix of their own, made here and removed afterwards, on
# a virtual display of their own (Xvfb): the window's tests, a run of the real program by the
# keyboard, and an install and uninstall of the installer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh windows

WINEPREFIX=$(mktemp -d)
display=$(mktemp)
export WINEPREFIX WINEDEBUG=-all
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$display"
}
trap cleanup EXIT
# The first free display number, which Xvfb writes once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $display ]] && break
    sleep 0.1
done
DISPLAY=:$(cat "$display")
export DISPLAY
# The server stays up between the tests, each of which is one program started under Wine; it
# is started before anything else, since a running server does not take the setting.
wineserver --persistent=60
# A 64-bit prefix; its first start sets it up, which takes a few seconds.
WINEARCH=win64 wineboot --init 2>/dev/null
# No window manager runs on the display: Wine places and focuses its windows itself, and does
# not wait for one to acknowledge each window it hides.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
# A program that crashes ends with its error instead of waiting for someone to close Wine's
# crash dialog, which no one would: the test fails rather than hanging the run.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
# The window's font, which every Windows has; Debian's Wine keeps its copy out of its prefixes.
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

cmake --preset windows
cmake --build --preset windows
# Under load Wine now and then fails to start a program at all (no output, a fraction of a
# second): such a test gets one more try, and a test that fails twice fails the run.
ctest --preset windows --parallel "$(nproc)" --output-on-failure --repeat until-pass:2
ls -l build/windows/app/calvane.exe build/windows/cli/calvane-cli.exe \
    build/windows/packaging/windows/calvane-setup.exe
