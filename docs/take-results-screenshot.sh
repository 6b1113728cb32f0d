#!/usr/bin/env bash
# Takes docs/calvane-results.png: the results window of the example table, opened by « Aperçu du
# résumé… » (Alt+A) as a user opens it, at 96 dpi on a virtual X server. Needs xvfb, x11-utils,
# xdotool and ImageMagick, and the French locale fr_FR.iso88591 of Debian's locales package, whose
# decimal comma the table is written with; the program must be built (by default
# build/release/app/calvane).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/calvane}
table=$PWD/examples/releves-baguage.csv

if [[ ${2:-} != --on-display ]]; then
    exec env LC_ALL=fr_FR.iso88591 xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
        "$0" "$program" --on-display
fi

# The window whose name is $1, once it is mapped.
window_named() {
    for _ in $(seq 100); do
        if window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) &&
            [[ -n $window ]]; then
            echo "$window"
            return
        fi
        sleep 0.2
    done
    echo "no window named $1" >&2
    return 1
}

"$program" &
pid=$!
trap 'kill "$pid"' EXIT
main=$(window_named "Calvane - par Rezaroze")
sleep 0.5
xdotool windowfocus --sync "$main" key alt+a
# Qt's own file dialog has the file name box focused: the path is typed there.
sleep 1
xdotool type --delay 5 "$table"
xdotool key Return
results=$(window_named " - releves-baguage.csv")
# Let it paint before the capture.
sleep 1
import -window "$results" docs/calvane-results.png
# The box plots' tab: Alt+B.
xdotool windowfocus --sync "$results" key alt+b
sleep 1
import -window "$results" docs/calvane-results-boxplots.png
