#!/usr/bin/env bash
# Installs what the desktop program needs, builds it (release, without the tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh window
cmake --preset app
cmake --build --preset app --target calvane
exec ./build/app/app/calvane
