#!/usr/bin/env bash
# Peak memory of calvane-cli with the detailed statistics against the default run, per number
# kept: the median and quartiles keep every number that a cell read as, and should cost 8 bytes
# each. Prints the peak resident memory and wall time of each run on one generated table, and
# the extra bytes per number of the runs that keep them.
#
# usage: bench/stats-memory.sh
# Settings, from the environment:
#   SIZE=200M            table size (k, M, G: powers of 1000)
#   SPECIES=50           distinct species
#   SEED=1               seed of the generated table
#   WORK_DIR=/tmp/calvane-bench   the table and the generator's build; outside the repository
#   CALVANE_CLI=PATH     the calvane-cli to measure (default: build/release/cli/calvane-cli)
#   STATS_LISTS="n,sd median all"   the --stats lists to measure beside the default run
# Under taskset (taskset -c 0-3 bench/stats-memory.sh) every run is held to those processors;
# the user time tells the work of a run on a loaded machine better than its wall time.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SIZE=${SIZE:-200M}
SPECIES=${SPECIES:-50}
SEED=${SEED:-1}
WORK_DIR=${WORK_DIR:-/tmp/calvane-bench}
STATS_LISTS=${STATS_LISTS:-n,sd median all}
cli=${CALVANE_CLI:-$repo/build/release/cli/calvane-cli}

# shellcheck source=bench/cli-checks.sh
source "$repo/bench/cli-checks.sh"
options=(-s 5 -m 22 -d ',' -c 1252)
# shellcheck source=bench/generated-table.sh
source "$repo/bench/generated-table.sh"

printf 'Table: %s (%s bytes, %s species), %s numbers\n' "$table" "$(stat -c %s "$table")" \
    "$SPECIES" "$numbers"
printf 'Load before the runs: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %12s %9s %9s %16s\n' "run" "peak (MB)" "wall (s)" "user (s)" "extra bytes/number"
read -r base_kb base_wall base_user < <(measure)
printf '%-34s %12.1f %9s %9s %16s\n' "default (min,max,mean)" "$(awk -v k="$base_kb" 'BEGIN { print k / 1024 }')" "$base_wall" "$base_user" "-"
for stats in $STATS_LISTS; do
    read -r kb wall user < <(measure --stats "$stats")
    printf '%-34s %12.1f %9s %9s %16.2f\n' "--stats $stats" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
        "$wall" "$user" "$(awk -v k="$kb" -v b="$base_kb" -v n="$numbers" 'BEGIN { print (k - b) * 1024 / n }')"
done
printf 'Load after the runs: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
