#!/usr/bin/env python3
"""Adds the includes that scripts/iwyu.sh reports missing, each in the block of its kind.

Reads lines "FILE: missing #include HEADER // for ..." on standard input. The house order of
blocks is kept: the file's own header, the project's headers, the libraries' (GoogleTest,
Qt, ICU, Boost), the system's C headers, then the C++ library's. A header goes at the end of
the last block of its kind outside any #if (for a project header, of its folder when there is
one), or in a new block where that kind comes in the order; clang-format then sorts each block.
"""
import collections
import re
import sys

ORDER = ["own", "project", "library", "system", "standard"]
LIBRARIES = ("<gtest/", "<gmock/", "<benchmark/", "<fuzzer/", "<unicode/", "<boost/", "<Q", "<q")


def kind(header):
    if header.startswith('"'):
        return "project"
    if header.startswith(LIBRARIES):
        return "library"
    return "system" if header.endswith('.h>') else "standard"


def blocks_of(lines):
    """The runs of consecutive #include lines outside any #if, with the kind of each."""
    blocks, depth = [], 0
    for number, line in enumerate(lines):
        if line.startswith("#if"):
            depth += 1
        elif line.startswith("#endif"):
            depth -= 1
        elif line.startswith("#include ") and depth == 0:
            if blocks and blocks[-1][-1] == number - 1:
                blocks[-1].append(number)
            else:
                blocks.append([number])
    return blocks


def add(path, headers):
    lines = open(path).read().split("\n")
    blocks = blocks_of(lines)
    kinds = [collections.Counter(kind(lines[n].split()[1]) for n in block).most_common(1)[0][0]
             for block in blocks]
    if path.endswith(".cpp") and blocks and len(blocks[0]) == 1:
        own = lines[blocks[0][0]].split()[1].strip('"')
        if own.rsplit("/", 1)[-1] == path.rsplit("/", 1)[-1][:-4] + ".h":
            kinds[0] = "own"
    # After which line each header goes, in its block or at the start of a new one.
    joining = collections.defaultdict(list)
    starting = collections.defaultdict(lambda: collections.defaultdict(list))
    for header in sorted(set(headers)):
        wanted = kind(header)
        same = [block for block, k in zip(blocks, kinds) if k == wanted]
        # A project header joins the block of its own folder ("table/...", "support/...").
        folder = header.split("/")[0] + "/"
        same = [block for block in same
                if any(lines[n].split()[1].startswith(folder) for n in block)] or same
        earlier = [block for block, k in zip(blocks, kinds) if ORDER.index(k) < ORDER.index(wanted)]
        if same:
            joining[same[-1][-1]].append(header)
        elif earlier:
            starting[earlier[-1][-1]][wanted].append(header)
        elif blocks:
            starting[blocks[0][0] - 1][wanted].append(header)
        else:
            pragma = next((n for n, line in enumerate(lines) if line == "#pragma once"), -1)
            starting[pragma][wanted].append(header)
    out = []
    for number in range(-1, len(lines)):
        if number >= 0:
            out.append(lines[number])
        out.extend("#include " + header for header in joining[number])
        before_first = blocks and number == blocks[0][0] - 1
        for k in ORDER:
            new = ["#include " + header for header in starting[number][k]]
            if new:
                out.extend(new + [""] if before_first else [""] + new)
    open(path, "w").write("\n".join(out))


def main():
    wanted = collections.defaultdict(list)
    for line in sys.stdin:
        found = re.match(r"^(\S+): missing #include (\S+)", line)
        if found:
            wanted[found.group(1)].append(found.group(2))
    for path, headers in wanted.items():
        add(path, headers)
        print(f"{path}: {len(set(headers))} includes added")


main()
