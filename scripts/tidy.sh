#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the sources that the release preset
# compiles, and over those only the Windows build compiles through the windows preset's, and
# reports only what it finds in the files asked for.
#
#   scripts/tidy.sh                  every source and header
#   scripts/tidy.sh FILE...          those files
#   scripts/tidy.sh --changed [REV]  the files changed since REV (default HEAD~1, the last
#                                    commit), uncommitted changes included; when REV is not in
#                                    the history (a single commit, a shallow clone), every file
#   scripts/tidy.sh --windows        every file that only the Windows build compiles
#
# A header is checked through a source that includes it. Files that neither build compiles
# (the fuzzers, the benchmarks) are named and left out. Builds the release preset first when
# its compilation database is missing, and configures the windows preset when a file needs it.
set -euo pipefail
cd "$(dirname "$0")/.."

release=build/release
windows=build/windows
if [[ ! -f $release/compile_commands.json ]]; then
    cmake --preset release
    cmake --build --preset release
fi

# The sources of a compilation database, relative to the project.
compiledBy() {
    git ls-files '*.cpp' | while read -r source; do
        grep -qF "\"$PWD/$source\"" "$1/compile_commands.json" && echo "$source"
    done
}

# The windows preset's database, configured when missing: without MinGW-w64 the Windows files
# are named and left out.
windowsReady() {
    [[ -f $windows/compile_commands.json ]] && return 0
    command -v x86_64-w64-mingw32-g++-posix >/dev/null && cmake --preset windows >/dev/null
}

mapfile -t compiled < <(compiledBy "$release")
declare -A isCompiled=()
for source in "${compiled[@]}"; do
    isCompiled[$source]=1
done
windowsCompiled=()
declare -A isWindowsCompiled=()
if windowsReady; then
    mapfile -t windowsCompiled < <(compiledBy "$windows")
    for source in "${windowsCompiled[@]}"; do
        [[ -n ${isCompiled[$source]:-} ]] || isWindowsCompiled[$source]=1
    done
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
elif [[ ${1:-} == --windows ]]; then
    # The Windows sources and the headers of their folders that no release source includes.
    mapfile -t files < <(printf '%s\n' "${!isWindowsCompiled[@]}" | sort)
    mapfile -t -O "${#files[@]}" files < <(git ls-files '*/windows/*.h' '*/win32/*.h')
    echo "clang-tidy: the ${#files[@]} files of the Windows build"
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

# The first source of the list given that includes a header, directly or through other
# headers. A header is included by the end of its path: "table/text/code_page.h",
# "support/case_name.h" from an include folder, "save_support.h" beside it.
sourceIncluding() {
    local header=$1 depth=$2 pattern=${1//./\\.} tail=$1 source includer
    shift 2
    ((depth < 10)) || return 1
    while [[ $tail == */* ]]; do
        tail=${tail#*/}
        pattern+="|${tail//./\\.}"
    done
    pattern="#include \"($pattern)\""
    for source in "$@"; do
        if grep -qE "$pattern" "$source"; then
            echo "$source"
            return 0
        fi
    done
    while read -r includer; do
        sourceIncluding "$includer" $((depth + 1)) "$@" && return 0
    done < <(git grep -lE "$pattern" -- '*.h')
    return 1
}

# Each file goes through the release build where it can, else through the Windows build.
units=()
windowsUnits=()
filter=()
for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    if [[ -n ${isCompiled[$file]:-} ]]; then
        units+=("$file")
    elif [[ -n ${isWindowsCompiled[$file]:-} ]]; then
        windowsUnits+=("$file")
    elif [[ $file == *.h ]] && unit=$(sourceIncluding "$file" 0 "${compiled[@]}"); then
        units+=("$unit")
    elif [[ $file == *.h ]] && unit=$(sourceIncluding "$file" 0 "${!isWindowsCompiled[@]}"); then
        windowsUnits+=("$unit")
    else
        echo "clang-tidy: $file is compiled by neither the release nor the Windows build: left out"
        continue
    fi
    filter+=("{\"name\":\"$file\"}")
done
if ((${#units[@]} + ${#windowsUnits[@]} == 0)); then
    echo "clang-tidy: nothing to check"
    exit 0
fi

mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | grep .)
mapfile -t windowsUnits < <(printf '%s\n' "${windowsUnits[@]}" | sort -u | grep .)

# Headers reached through the build tree's links end with their path in the project, which is
# what the line filter compares.
lineFilter=$(IFS=,; echo "[${filter[*]}]")
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
# runTidy DATABASE [CLANG-TIDY OPTION...] -- SOURCE...
runTidy() {
    local database=$1 options=()
    shift
    while [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    shift
    (($#)) || return 0
    printf '%s\n' "$@" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$database" --quiet --line-filter="$lineFilter" \
            "${options[@]}" >>"$output" 2>&1 || status=$?
}

echo "clang-tidy: ${#filter[@]} files, through ${#units[@]} sources of the release build" \
    "and ${#windowsUnits[@]} of the Windows build"
runTidy "$release" -- "${units[@]}"

if ((${#windowsUnits[@]})); then
    # As MinGW-w64's g++, which the database names, reads them.
    mingw=()
    while read -r flag; do
        [[ $flag == --target=* ]] && mingw+=("--extra-arg-before=$flag") || mingw+=("--extra-arg=$flag")
    done < <(scripts/mingw-clang-flags.sh "$windows")
    runTidy "$windows" "${mingw[@]}" -- "${windowsUnits[@]}"
fi

# clang-tidy counts what it found in other files and then left out, in lines of no interest.
grep -v '^[0-9]* warnings\? generated\.$' "$output" || true
if ((status != 0)); then
    echo "clang-tidy: findings above"
    exit 1
fi
echo "clang-tidy: no finding"
