#!/usr/bin/env bash
# GNU datamash doing Calvane's job: per species (letter case ignored) and measure column, the
# minimum, maximum and mean of the cells that read as numbers with a decimal comma.
# usage: datamash.sh INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]
#
# What datamash needs done for it, in one pipeline:
# - a French Latin-1 locale (LOCPATH, made by compare.sh with localedef), so that it reads decimal
#   commas, and folds É to é when grouping; Latin-1 and Windows-1252 agree on the tables' letters;
# - CR removed and empty cells turned into NA, which --narm skips (datamash rejects empty cells);
# - the header line dropped and the lines sorted by species with case folded: datamash groups
#   only adjacent lines, and its own --sort compares bytes, which splits É from é.
set -euo pipefail
input=${1:?usage: datamash.sh INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]}
species=${2:-5}
first=${3:-22}
columns=$(head -n 1 "$input" | tr -d '\r' | awk -F';' '{ print NF }')
measures="$first-$columns"
locale=${CALVANE_BENCH_LOCALE:-fr_FR.ISO-8859-1}

tail -n +2 "$input" |
    LC_ALL=C sed 's/\r$//; s/;;/;NA;/g; s/;;/;NA;/g; s/;$/;NA/; s/^;/NA;/' |
    LC_ALL=$locale sort -t ';' -k "$species,$species" -f -s |
    LC_ALL=$locale datamash -t ';' -i --narm -g "$species" \
        min "$measures" max "$measures" mean "$measures"
