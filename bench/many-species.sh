#!/usr/bin/env bash
# Times calvane-cli on tables of very many species, one line each, with two measures: where the
# cost is the species themselves (their spellings, keys, accumulators and summary rows) rather
# than the numbers. Prints the median wall time, CPU and peak memory of each table, and how the
# time grows against the first, smallest table.
#
# usage: bench/many-species.sh
# Settings, from the environment:
#   COUNTS="1000000 3000000"     species per table; the first is the one the others grow from
#   ROUNDS=3                     timed runs per table
#   CORES=2,3                    run on these processors only (taskset -c; unset: every one)
#   WORK_DIR=/tmp/calvane-bench  the tables; outside the repository
#   CALVANE_CLI=PATH             the calvane-cli to time (default: build/release/cli/calvane-cli)
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
COUNTS=${COUNTS:-1000000 3000000}
ROUNDS=${ROUNDS:-3}
WORK_DIR=${WORK_DIR:-/tmp/calvane-bench}
cli=${CALVANE_CLI:-$repo/build/release/cli/calvane-cli}

# shellcheck source=bench/cli-checks.sh
source "$repo/bench/cli-checks.sh"
mkdir -p "$WORK_DIR/tables"
pin=()
[[ -z ${CORES:-} ]] || pin=(taskset -c "$CORES")

# "Espece;Longueur;Masse", then one line per species in a scattered order (i·p mod n, p a prime
# that divides no count used here), with numbers from a fixed linear congruential sequence: the
# same bytes on every machine.
make_table() {
    local count=$1 file=$2
    [[ -s $file ]] && return 0
    awk -v n="$count" 'BEGIN {
        printf "Espece;Longueur;Masse\r\n"
        state = 12345
        for (i = 0; i < n; i++) {
            id = (i * 1000003) % n
            state = (state * 1103515245 + 12345) % 2147483648
            length_ = 1 + state % 999
            state = (state * 1103515245 + 12345) % 2147483648
            printf "Parus major n%07d;%d,%02d;%d,%d\r\n", id, length_, state % 100, 1 + state % 99, state % 10
        }
    }' >"$file.part"
    mv "$file.part" "$file"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

first_wall=
printf '%-10s %10s %10s %10s %10s %10s\n' species MB wall_s cpu_s peak_MiB growth
for count in $COUNTS; do
    file="$WORK_DIR/tables/species-$count.csv"
    make_table "$count" "$file"
    cat "$file" >/dev/null
    walls=() cpus=() peaks=()
    for ((round = 1; round <= ROUNDS; round++)); do
        read -r wall user sys peak < <({ /usr/bin/time -f '%e %U %S %M' "${pin[@]}" "$cli" -q -s 1 -m 2 \
            -d , -o "$WORK_DIR/species-$count.summary.csv" "$file" >/dev/null; } 2>&1 | tail -n 1)
        walls+=("$wall")
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
        peaks+=("$peak")
    done
    wall=$(printf '%s\n' "${walls[@]}" | median)
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | median)
    first_wall=${first_wall:-$wall}
    printf '%-10s %10.1f %10.2f %10.2f %10.0f %9.2fx\n' "$count" \
        "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1e6 }')" "$wall" "$cpu" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$(awk -v w="$wall" -v f="$first_wall" 'BEGIN { print w / f }')"
done
