#!/usr/bin/env bash
# Renders the hicolor PNG sizes of the icon from app/calvane.svg. Run it again after changing
# the SVG (needs rsvg-convert from librsvg2-bin); the 256-pixel icon is app/calvane.png, which
# the program also carries in its resources.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" ../calvane.svg -o "calvane-$size.png"
done
