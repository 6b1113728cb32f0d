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
options=(-q -s 5 -m 22 -d ',' -c 1252)
# shellcheck source=bench/generated-table.sh
source "$repo/bench/generated-table.sh"
plot="$WORK_DIR/chart-memory.svg"

printf 'Table: %s (%s bytes, %s species), %s numbers\n' "$table" "$(stat -c %s "$table")" \
    "$SPECIES" "$numbers"
printf '%-28s %12s %9s %16s\n' "run" "peak (MB)" "wall (s)" "extra bytes/number"
read -r base_kb base_wall _ < <(measure --stats q1)
printf '%-28s %12.1f %9s %16s\n' "--stats q1" "$(awk -v k="$base_kb" 'BEGIN { print k / 1024 }')" \
    "$base_wall" "-"
for run in "--outliers" "--plot $plot" "--outliers --plot $plot"; do
    # shellcheck disable=SC2086 # the run's words
    read -r kb wall _ < <(measure --stats q1 $run)
    printf '%-28s %12.1f %9s %16.2f\n' "${run//$plot/FILE.svg}" \
        "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$wall" \
        "$(awk -v k="$kb" -v b="$base_kb" -v n="$numbers" 'BEGIN { print (k - b) * 1024 / n }')"
done
rm -f "$plot"
