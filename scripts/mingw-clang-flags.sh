#!/usr/bin/env bash
# Prints, one a line, the flags that make a clang tool (clang-tidy, include-what-you-use) read
# the sources of a compilation database made with MinGW-w64's g++ as that compiler does: the
# target, and the C++ library and system folders g++ searches. GCC's own headers (its
# intrinsics and fixed headers) are left to clang's, which it cannot read.
#
#   scripts/mingw-clang-flags.sh BUILD-FOLDER    the folder of the compilation database
set -euo pipefail

compiler=$(sed -n '/"command"/{s/^ *"command": "\([^ ]*\) .*/\1/p;q}' "$1/compile_commands.json")
echo "--target=x86_64-w64-mingw32"
"$compiler" -std=c++20 -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s/^ //p' |
    while read -r folder; do
        [[ $folder =~ /gcc/[^/]*/[^/]*/include(-fixed)?$ ]] || echo "-isystem$(realpath "$folder")"
    done
