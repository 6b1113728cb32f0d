#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a bounded time.
#
#   fuzz/run.sh [SECONDS]     SECONDS of fuzzing per target, 60 when not given
#
# Each run starts from the corpus kept in build/fuzz/corpus/TARGET, the seeds made here from
# fuzz/seeds and the test fixtures, and the inputs that once failed (fuzz/regressions/TARGET),
# which are replayed first. A failing input is written to build/fuzz/artifacts/ and the script
# exits non-zero. Environment: FUZZ_TARGETS to run only some targets, FUZZ_JOBS (default 1) to
# run that many fuzzing processes per target.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
targets=${FUZZ_TARGETS:-line_codec_fuzzer number_syntax_fuzzer line_fields_fuzzer engine_fuzzer}
jobs=${FUZZ_JOBS:-1}

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build "$build" -j2

# Options are read from the end of an engine input: this trailer asks for species column 2,
# first measure column 3, the comma, code page 1252, and pieces of 5 bytes on 2 threads;
# the second one for columns 1 and 2, the full stop, code page 65001 and pieces of 2 bytes.
engine_trailers=('\x04\x00\x00\x00\x00\x03\x02' '\x01\x00\x00\x01\x01\x01\x01')

make_seeds() {
    local target=$1 dir=$2 n=0 line fixture trailer
    rm -rf "$dir"
    mkdir -p "$dir"
    case $target in
    line_codec_fuzzer)
        while IFS= read -r line; do
            printf '%s\x08' "$line" >"$dir/line-$((n++))"
        done <fuzz/seeds/lines.txt
        ;;
    number_syntax_fuzzer)
        while IFS= read -r line; do
            printf '%s\x00' "$line" >"$dir/comma-$n"
            printf '%s\x01' "${line//,/.}" >"$dir/stop-$((n++))"
        done <fuzz/seeds/cells.txt
        ;;
    line_fields_fuzzer)
        # The options are read from the end of the input; libFuzzer varies them from here.
        while IFS= read -r -d '' fixture; do
            cp "$fixture" "$dir/table-$((n++))"
        done < <(find fuzz/seeds/tables tests examples -name '*.csv' -print0 2>/dev/null)
        ;;
    engine_fuzzer)
        while IFS= read -r -d '' fixture; do
            for trailer in "${engine_trailers[@]}"; do
                { cat "$fixture"; printf "$trailer"; } >"$dir/table-$((n++))"
            done
        done < <(find fuzz/seeds/tables tests examples -name '*.csv' -print0 2>/dev/null)
        ;;
    esac
}

status=0
printf '%-22s %10s %8s %8s %10s  %s\n' target executions seconds coverage features result
for target in $targets; do
    corpus=$build/corpus/$target
    seeds=$build/seeds/$target
    regressions=$root/fuzz/regressions/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus" "$build/artifacts" "$build/logs" "$regressions"
    make_seeds "$target" "$seeds"
    result=ok
    parallel=()
    ((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        "${parallel[@]}" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" \
        "$corpus" "$seeds" "$regressions" >"$log" 2>&1 || result=FAILED
    # With several jobs the figures are in one log per job; add them up.
    logs=("$log")
    ((jobs > 1)) && logs=(fuzz-*.log)
    executions=$(awk '/stat::number_of_executed_units/ {s += $NF} END {print s + 0}' "${logs[@]}")
    coverage=$(grep -ho 'cov: [0-9]*' "${logs[@]}" | awk '{if ($2 > m) m = $2} END {print m + 0}')
    features=$(grep -ho 'ft: [0-9]*' "${logs[@]}" | awk '{if ($2 > m) m = $2} END {print m + 0}')
    ((jobs > 1)) && cat fuzz-*.log >>"$log" && rm -f fuzz-*.log
    printf '%-22s %10s %8s %8s %10s  %s\n' "$target" "$executions" "$seconds" "$coverage" \
        "$features" "$result"
    if [[ $result != ok ]]; then
        status=1
        grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -20 >&2
    fi
done
exit $status
