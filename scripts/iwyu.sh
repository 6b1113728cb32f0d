#!/usr/bin/env bash
# Checks with include-what-you-use that every file includes what it uses, instead of leaning
# on the includes of another header: a system header that stops bringing a name after an update
# of its package then cannot break the build.
#
#   scripts/iwyu.sh              every source of the release, benchmark, fuzzing and Windows
#                                builds, and the project's headers
#   scripts/iwyu.sh PATH...      the sources under those files or folders, and the headers that
#                                iwyu checks with them
#   scripts/iwyu.sh --fix [PATH...]  the same, then adds the missing includes, each in the
#                                block of its kind (scripts/iwyu/add_includes.py), removing
#                                nothing; clang-format then puts them in order
#
# Fails on every missing include, naming the file, the header and what it is needed for. The
# includes iwyu would remove are only counted: it proposes them wherever a library's internal
# headers bring a name, and an include too many cannot break a build. The mapping of internal
# headers to public ones is scripts/iwyu/calvane.imp, and the class headers of the Qt installed.
# Builds the release preset first when its compilation database is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [[ ${1:-} == --fix ]]; then
    fix=1
    shift
fi
# The release build compiles the engine, the programs and the tests; the benchmarks, the
# fuzzers and the files only Windows compiles have presets of their own, configured here when
# they are not yet.
if [[ ! -f build/release/compile_commands.json ]]; then
    cmake --preset release
    cmake --build --preset release
fi
for preset in bench fuzz windows; do
    [[ -f build/$preset/compile_commands.json ]] || cmake --preset "$preset" >/dev/null
done

# Qt 6 names each class by a header that includes the file defining it: <QString> holds
# #include "qstring.h". The class of the file's own name comes first, the one iwyu proposes; a
# few names are documented under a class header of their own.
qtMapping=build/release/iwyu-qt6.imp
qtHeaders=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || true)
{
    cat <<'QT'
[
  { include: ["<qnamespace.h>", "private", "<Qt>", "public"] },
  { include: ["<qstringliteral.h>", "private", "<QString>", "public"] },
  { include: ["<qcontainerfwd.h>", "private", "<QList>", "public"] },
  { include: ["<qstringfwd.h>", "private", "<QString>", "public"] },
  { include: ["<qtestcase.h>", "private", "<QTest>", "public"] },
  { include: ["<qtestkeyboard.h>", "private", "<QTest>", "public"] },
  { include: ["<qtestmouse.h>", "private", "<QTest>", "public"] },
  { include: ["<qtestsupport_core.h>", "private", "<QTest>", "public"] },
  { include: ["<qtestsupport_widgets.h>", "private", "<QTest>", "public"] },
QT
    if [[ -d $qtHeaders ]]; then
        grep -sH '^#include "q[a-z0-9_]*\.h"$' "$qtHeaders"/Qt*/Q[A-Z]* |
            sed -E 's|^.*/(Q[A-Za-z0-9]*):#include "(.*)"$|\1 \2|' |
            awk '{ print (tolower($1) ".h" == $2 ? 0 : 1), $0 }' | sort -k1,1n -k3,3 -k2,2 |
            awk '{ print "  { include: [\"<" $3 ">\", \"private\", \"<" $2 ">\", \"public\"] }," }'
    fi
    echo '  { include: ["<qtmetamacros.h>", "private", "<QObject>", "public"] }'
    echo ']'
} >"$qtMapping"

# The Windows API's parts that <windows.h> brings, as the engine compiles it (lean, Windows 8),
# are that header's, but not the C runtime's headers that come with them; and MinGW-w64's C
# runtime declares a few names of the C++ library's headers in others.
windowsMapping=build/windows/iwyu-windows.imp
{
    echo '['
    echo '#include <windows.h>' |
        "$(sed -n '/"command"/{s/^ *"command": "\([^ ]*\) .*/\1/p;q}' build/windows/compile_commands.json)" \
            -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0602 -DUNICODE -D_UNICODE \
            -M -x c++ - | tr ' \\' '\n\n' | sed -n 's|^/.*/mingw-w64/include/||p' |
        grep -vE '^(windows|ctype|errno|limits|malloc|stdarg|stddef|stdlib|string|crtdefs|vadefs)\.h$' |
        grep -vE '^(corecrt|_mingw_stdarg|sec_api/)' | sort -u |
        sed 's|.*|  { include: ["<&>", "private", "<windows.h>", "public"] },|'
    cat <<'WINDOWS'
  { include: ["<_mingw.h>", "private", "<io.h>", "public"] },
  { symbol: ["stdin", "private", "<cstdio>", "public"] },
  { symbol: ["memcpy", "private", "<cstring>", "public"] },
  { symbol: ["memmove", "private", "<cstring>", "public"] },
  { symbol: ["SIZE_MAX", "private", "<cstdint>", "public"] }
]
WINDOWS
} >"$windowsMapping"

# Whether source is one of the paths asked for (all when none is).
isAsked() {
    local source=$1 path
    shift
    (($# == 0)) && return 0
    for path in "$@"; do
        path=${path%/}
        [[ $source == "$path" || $source == "$path"/* ]] && return 0
    done
    return 1
}

output=$(mktemp)
trap 'rm -f "$output"' EXIT
declare -A seen=()
checked=0
for build in build/release build/bench build/fuzz build/windows; do
    sources=()
    while read -r source; do
        if [[ -z ${seen[$source]:-} ]] && grep -qF "\"$PWD/$source\"" "$build/compile_commands.json" &&
            isAsked "$source" "$@"; then
            seen[$source]=1
            sources+=("$source")
        fi
    done < <(git ls-files '*.cpp')
    ((${#sources[@]})) || continue
    echo "include-what-you-use: ${#sources[@]} sources of $build"
    ((checked += ${#sources[@]}))
    # iwyu answers with a non-zero status whenever it suggests anything: its report is read
    # below.
    system=(-Xiwyu --mapping_file="$PWD/$qtMapping")
    if [[ $build == build/windows ]]; then
        mapfile -t system < <(scripts/mingw-clang-flags.sh "$build")
        system+=(-Xiwyu --mapping_file="$PWD/$windowsMapping")
    fi
    iwyu_tool -j "$(nproc)" -p "$build" "${sources[@]}" -- \
        -Xiwyu --mapping_file="$PWD/scripts/iwyu/calvane.imp" "${system[@]}" \
        -Xiwyu --no_fwd_decls -Xiwyu --max_line_length=200 \
        -Xiwyu --check_also="$PWD/*.h" >>"$output" 2>&1 || true
done
if ((checked == 0)); then
    echo "include-what-you-use: nothing to check"
    exit 0
fi
# Each source read to its end has its full include-list.
if grep -q -e 'error:' -e 'Assertion failed' "$output" ||
    (($(grep -c '^The full include-list for ' "$output") < checked)); then
    grep -e 'error:' -e 'Assertion failed' "$output" | sort -u
    echo "include-what-you-use: could not read every source"
    exit 1
fi

# A header is reached through the build tree's links; it is named by its path in the project.
# Files the build makes (moc, resources) are not the project's to fix.
declare -A tracked=()
while read -r file; do
    tracked[$file]=1
done < <(git ls-files '*.cpp' '*.h')
declare -A missing=() removals=()
while IFS=$'\t' read -r kind file line; do
    file=$(realpath --relative-to="$PWD" "$file")
    [[ -n ${tracked[$file]:-} ]] || continue
    if [[ $kind == add ]]; then
        missing["$file: missing $line"]=1
    else
        removals["$file: $line"]=1
    fi
done < <(awk '
    / should add these lines:$/ { file = $1; section = "add"; next }
    / should remove these lines:$/ { file = $1; section = "remove"; next }
    /^$/ || /^The full include-list/ { section = ""; next }
    section == "add" && /^#include/ { gsub(/  +/, " "); print "add\t" file "\t" $0 }
    section == "remove" && /^- #include/ { print "remove\t" file "\t" $0 }
' "$output" | sort -u)

if ((${#missing[@]} && fix)); then
    printf '%s\n' "${!missing[@]}" | scripts/iwyu/add_includes.py
    printf '%s\n' "${!missing[@]}" | cut -d: -f1 | sort -u | xargs clang-format -i
    echo "include-what-you-use: ${#missing[@]} missing includes added; run again to check"
    exit 0
fi
if ((${#missing[@]})); then
    printf '%s\n' "${!missing[@]}" | sort
    echo "include-what-you-use: ${#missing[@]} missing includes above" \
        "(${#removals[@]} includes it would remove, not counted)"
    exit 1
fi
echo "include-what-you-use: every file includes what it uses" \
    "(${#removals[@]} includes it would remove, not counted)"
