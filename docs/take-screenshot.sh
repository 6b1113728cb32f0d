#!/usr/bin/env bash
# Takes docs/calvane-window.png: the main window as it opens at 96 dpi, on a virtual X server.
# Needs xvfb, x11-utils and ImageMagick; the program must be built (by default
# build/release/app/calvane).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/calvane}
caption="Calvane - par Rezaroze"

if [[ ${2:-} != --on-display ]]; then
    exec env LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
        "$0" "$program" --on-display
fi

"$program" &
pid=$!
trap 'kill "$pid"' EXIT
for _ in $(seq 100); do
    if window=$(xwininfo -name "$caption" 2>/dev/null | awk '/Window id:/ { print $4 }'); then
        [[ -n $window ]] && break
    fi
    sleep 0.2
done
# Let it paint before the capture.
sleep 1
import -window "$window" docs/calvane-window.png
