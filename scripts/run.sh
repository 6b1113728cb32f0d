#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target calvane
exec ./build/release/app/calvane
