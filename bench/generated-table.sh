# shellcheck shell=bash disable=SC2154,SC2034
# Sourced by the memory benchmarks after bench/cli-checks.sh, once SIZE, SPECIES, SEED and
# options (calvane-cli's options of every run) are set: builds the table generator, makes the
# table of SIZE bytes (k, M, G: powers of 1000) and SPECIES species once, in table, and reads it
# so that every run finds it cached; numbers is the count of numbers the summary counts. Defines
# measure.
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

# The numbers kept: the sum of every count in the summary.
numbers=$("$cli" "${options[@]}" --stats n "$table" |
    awk -F';' 'NR > 1 { for (i = 2; i <= NF; ++i) total += $i } END { printf "%d", total }')

# Peak resident memory in kilobytes, wall and user time in seconds of one run with these options
# after the common ones.
measure() {
    local timing
    timing=$(mktemp)
    /usr/bin/time -v -o "$timing" "$cli" "${options[@]}" "$@" "$table" >/dev/null
    awk -F': ' '/Maximum resident set size/ { rss = $2 }
        /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0
            for (i = 1; i <= n; ++i) wall = wall * 60 + t[i] }
        /User time/ { user = $2 }
        END { printf "%d %.2f %.2f\n", rss, wall, user }' "$timing"
    rm -f "$timing"
}
