#!/usr/bin/env bash
# Miller doing Calvane's job: per species (letter case ignored) and measure column, the minimum,
# maximum and mean of the cells that read as numbers with a decimal comma, species in order of
# first appearance.
# usage: miller.sh INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]
#
# Miller reads UTF-8 only, so iconv converts the Windows-1252 table on the way in. It has no
# decimal comma, so its DSL rewrites each measure cell into a float, leaving empty and NA cells
# empty, which stats1 skips. Columns are addressed by position (implicit header, header line
# filtered out), so header texts never matter.
set -euo pipefail
input=${1:?usage: miller.sh INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]}
species=${2:-5}
first=${3:-22}
columns=$(head -n 1 "$input" | tr -d '\r' | awk -F';' '{ print NF }')

iconv -f WINDOWS-1252 -t UTF-8 "$input" |
    mlr --icsv --implicit-csv-header --ifs ';' --ocsv --ofs ';' \
        filter 'NR > 1' \
        then put -s species="$species" -s first="$first" -s last="$columns" '
            $key = tolower(strip($[[[int(@species)]]]));
            for (i = int(@first); i <= int(@last); i += 1) {
                v = string($[[[i]]]);
                if (v == "" || v == "NA") {
                    $[[[i]]] = "";
                } else {
                    $[[[i]]] = float(sub(v, ",", "."));
                }
            }' \
        then stats1 -a min,max,mean -f "$(seq -s, "$first" "$columns")" -g key
