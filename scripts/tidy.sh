#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the sources that the release preset
# compiles, and reports only what it finds in the files asked for.
#
#   scripts/tidy.sh                  every source and header
#   scripts/tidy.sh FILE...          those files
#   scripts/tidy.sh --changed [REV]  the files changed since REV (default HEAD~1, the last
#                                    commit), uncommitted changes included; when REV is not in
#                                    the history (a single commit, a shallow clone), every file
#
# A header is checked through a source that includes it. Files that the release build does not
# compile (the other system's, the fuzzers, the benchmarks) are named and left out. Builds the
# release preset first when its compilation database is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
if [[ ! -f $build/compile_commands.json ]]; then
    cmake --preset release
    cmake --build --preset release
fi

all=0
files=()
if [[ ${1:-} == --changed ]]; then
    since=${2:-HEAD~1}
    if git rev-parse --verify --quiet "$since^{commit}" >/dev/null; then
        mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$since" -- '*.cpp' '*.h')
        echo "clang-tidy: ${#files[@]} source files changed since $since"
    else
        echo "clang-tidy: $since is not in this clone's history: every file is checked"
        all=1
    fi
elif (($# == 0)); then
    all=1
else
    files=("$@")
fi
if ((all)); then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if ((${#files[@]} == 0)); then
    echo "clang-tidy: nothing to check"
    exit 0
fi

# The sources of the compilation database, relative to the project.
mapfile -t compiled < <(git ls-files '*.cpp' | while read -r source; do
    grep -qF "\"$PWD/$source\"" "$build/compile_commands.json" && echo "$source"
done)
declare -A isCompiled=()
for source in "${compiled[@]}"; do
    isCompiled[$source]=1
done

# The first compiled source that includes a header, directly or through other headers. A
# header is included by the end of its path: "table/text/code_page.h", "support/case_name.h"
# from an include folder, "save_support.h" beside it.
sourceIncluding() {
    local header=$1 depth=${2:-0} pattern=${1//./\\.} tail=$1 source includer
    ((depth < 10)) || return 1
    while [[ $tail == */* ]]; do
        tail=${tail#*/}
        pattern+="|${tail//./\\.}"
    done
    pattern="#include \"($pattern)\""
    for source in "${compiled[@]}"; do
        if grep -qE "$pattern" "$source"; then
            echo "$source"
            return 0
        fi
    done
    while read -r includer; do
        sourceIncluding "$includer" $((depth + 1)) && return 0
    done < <(git grep -lE "$pattern" -- '*.h')
    return 1
}

units=()
filter=()
for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    unit=
    if [[ -n ${isCompiled[$file]:-} ]]; then
        unit=$file
    elif [[ $file == *.h ]]; then
        unit=$(sourceIncluding "$file") || true
    fi
    if [[ -z $unit ]]; then
        echo "clang-tidy: $file is not compiled by the release build: left out"
        continue
    fi
    units+=("$unit")
    filter+=("{\"name\":\"$file\"}")
done
if ((${#units[@]} == 0)); then
    echo "clang-tidy: nothing to check"
    exit 0
fi
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u)

# Headers reached through the build tree's links end with their path in the project, which is
# what the line filter compares.
lineFilter=$(IFS=,; echo "[${filter[*]}]")
echo "clang-tidy: ${#filter[@]} files, through ${#units[@]} sources"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --line-filter="$lineFilter" \
        >"$output" 2>&1 || status=$?
# clang-tidy counts what it found in other files and then left out, in lines of no interest.
grep -v '^[0-9]* warnings\? generated\.$' "$output" || true
if ((status != 0)); then
    echo "clang-tidy: findings above"
    exit 1
fi
echo "clang-tidy: no finding"
