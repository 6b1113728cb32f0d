#!/usr/bin/env bash
# Makes docs/calvane-boxplots.png: the --plot chart of the bundled sample, rendered by librsvg
# (librsvg2-bin) at 96 dpi. The program must be built (by default build/release/cli/calvane-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/release/cli/calvane-cli}
folder=$(mktemp -d)
trap 'rm -r "$folder"' EXIT
"$cli" -q -d , --plot "$folder/boites.svg" -o "$folder/resume.csv" examples/releves-baguage.csv
rsvg-convert --dpi-x 96 --dpi-y 96 "$folder/boites.svg" -o docs/calvane-boxplots.png
