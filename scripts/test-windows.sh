#!/usr/bin/env bash
# Cross-builds calvane-cli.exe and the engine and CLI tests for Windows, then runs the tests
# under Wine in a Wine prefix of their own, made here and removed afterwards. No display is
# needed: every program run is a console program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# The server stays up between the tests, each of which is one program started under Wine; it
# is started before anything else, since a running server does not take the setting.
wineserver --persistent=60
# A 64-bit prefix; its first start sets it up, which takes a few seconds.
WINEARCH=win64 wineboot --init 2>/dev/null

cmake --preset windows
cmake --build --preset windows
ctest --preset windows --parallel "$(nproc)"
ls -l build/windows/cli/calvane-cli.exe
