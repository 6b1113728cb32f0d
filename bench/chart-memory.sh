#!/usr/bin/env bash
# Peak memory and wall time of calvane-cli's box plots and suspicious values against the run that
# keeps the same numbers for its quartiles: --outliers and --plot keep every number as --stats q1
# does, and should add little beyond them (the second reading of --outliers keeps only the values
# it already found). Prints the peak resident memory and wall time of each run on one generated
# table, and the bytes per number beyond the --stats q1 run.
#
# usage: bench/chart-memory.sh
# Settings, from the environment:
#   SIZE=200M            table size (k, M, G: powers of 1000)
#   SPECIES=50           distinct species
#   SEED=1               seed of the generated table
#   WORK_DIR=/tmp/calvane-bench   the table and the generator's build; outside the repository
#   CALVANE_CLI=PATH     the calvane-cli to measure (default: build/release/cli/calvane-cli)
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SIZE=${SIZE:-200M}
SPECIES=${SPECIES:-50}
SEED=${SEED:-1}
WORK_DIR=${WORK_DIR:-/tmp/calvane-bench}
cli=${CALVANE_CLI:-$repo/build/release/cli/calvane-cli}

# shellcheck source=bench/cli-checks.sh
source "$repo/bench/cli-checks.sh"

generator="$WORK_DIR/build-generator/calvane-generate-table"
cmake -S "$repo/bench" -B "$WORK_DIR/build-generator" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$WORK_DIR/build-generator" >/dev/null
number=${SIZE%%[!0-9]*}
case ${SIZE#"$number"} in
"") bytes=$number ;;
k) bytes=$((number * 1000)) ;;
M) bytes=$((number * 1000000)) ;;
G) bytes=$((number * 1000000000)) ;;
*) die "SIZE $SIZE: use a number with k, M or G" ;;
esac
table="$WORK_DIR/tables/table-$SIZE-${SPECIES}sp-seed$SEED.csv"
mkdir -p "$WORK_DIR/tables"
if [[ ! -s $table || $generator -nt $table ]]; then
    "$generator" --seed "$SEED" --size "$bytes" --species "$SPECIES" -o "$table"
fi
cat "$table" >/dev/null

options=(-q -s 5 -m 22 -d , -c 1252)
numbers=$("$cli" "${options[@]}" --stats n "$table" |
    awk -F';' 'NR > 1 { for (i = 2; i <= NF; ++i) total += $i } END { printf "%d", total }')
plot="$WORK_DIR/chart-memory.svg"

# Peak resident memory in kilobytes and wall time in seconds of one run.
measure() {
    local timing
    timing=$(mktemp)
    /usr/bin/time -v -o "$timing" "$cli" "${options[@]}" "$@" "$table" >/dev/null
    awk -F': ' '/Maximum resident set size/ { rss = $2 }
        /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0
            for (i = 1; i <= n; ++i) wall = wall * 60 + t[i] }
        END { printf "%d %.2f\n", rss, wall }' "$timing"
    rm -f "$timing"
}

printf 'Table: %s (%s bytes, %s species), %s numbers\n' "$table" "$(stat -c %s "$table")" \
    "$SPECIES" "$numbers"
printf '%-28s %12s %9s %16s\n' "run" "peak (MB)" "wall (s)" "extra bytes/number"
read -r base_kb base_wall < <(measure --stats q1)
printf '%-28s %12.1f %9s %16s\n' "--stats q1" "$(awk -v k="$base_kb" 'BEGIN { print k / 1024 }')" \
    "$base_wall" "-"
for run in "--outliers" "--plot $plot" "--outliers --plot $plot"; do
    # shellcheck disable=SC2086 # the run's words
    read -r kb wall < <(measure --stats q1 $run)
    printf '%-28s %12.1f %9s %16.2f\n' "${run//$plot/FILE.svg}" \
        "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$wall" \
        "$(awk -v k="$kb" -v b="$base_kb" -v n="$numbers" 'BEGIN { print (k - b) * 1024 / n }')"
done
rm -f "$plot"
