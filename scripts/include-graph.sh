#!/usr/bin/env bash
# Draws the engine (table/) from its #include "…" lines: its folders with their files, the
# arrows between folders, and its units (a header with its sources, platform ones included)
# stacked in floors, each unit one floor above the highest it includes. Flags every include from
# an earlier stage of the data's flow to a later one, and exits 1 if there is any.
#
# Stages, in the order the data flows: core, text, species, parse, workbook, statistics, outliers,
# summary, save, then the root (table/ itself), the run that joins them. Platform folders (posix/,
# windows/) stand beside the stages: a platform file belongs to the stage of the unit it
# implements. A stage's own platform folders (save/posix/, save/windows/) are platform folders of
# that stage.
#
# Usage: scripts/include-graph.sh [--floors] [engine folder, default table]
set -euo pipefail
cd "$(dirname "$0")/.."

floors=0
if [[ ${1:-} == --floors ]]; then
    floors=1
    shift
fi
engine=${1:-table}

mapfile -t files < <(find "$engine" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

awk -v engine="$engine" -v showFloors="$floors" '
function folderOf(path,    rest) {
    rest = substr(path, length(engine) + 2)
    if (rest ~ /^[^\/]+\/(posix|windows)\//)
        return substr(rest, 1, index(rest, "/")) substr(rest, index(rest, "/") + 1, \
                                                          index(substr(rest, index(rest, "/") + 1), "/") - 1)
    return rest ~ /\// ? substr(rest, 1, index(rest, "/") - 1) : "(root)"
}
function unitName(path,    name) {
    name = substr(path, length(engine) + 2)
    sub(/\.(h|cpp)$/, "", name)
    sub(/_(posix|icu|windows)$/, "", name)
    return name
}
function baseOf(name) {
    sub(/.*\//, "", name)
    return name
}
function printArrows(arrows,    a, lines, count, i, j, swap) {
    count = 0
    for (a in arrows)
        lines[++count] = sprintf("  %-30s %3d", a, arrows[a])
    # A small insertion sort: awk has no portable sort.
    for (i = 2; i <= count; ++i)
        for (j = i; j > 1 && lines[j - 1] > lines[j]; --j) {
            swap = lines[j]; lines[j] = lines[j - 1]; lines[j - 1] = swap
        }
    for (i = 1; i <= count; ++i)
        print lines[i]
    if (count == 0)
        print "  none"
}
BEGIN {
    split("core text species parse workbook statistics outliers summary save (root)", order, " ")
    for (i = 1; i in order; ++i)
        rank[order[i]] = i
    platform["posix"] = 1
    platform["windows"] = 1
    platform["save/posix"] = 1
    platform["save/windows"] = 1
    for (i = 1; i < ARGC; ++i)
        known[ARGV[i]] = 1
}
FNR == 1 {
    files[++fileCount] = FILENAME
    folder[FILENAME] = folderOf(FILENAME)
    folderFiles[folder[FILENAME]]++
}
/^#include "/ {
    split($0, quoted, "\"")
    target = quoted[2]
    if (target !~ "^" engine "/") {
        directory = FILENAME
        sub(/\/[^\/]*$/, "", directory)
        target = directory "/" target
    }
    if (!(target in known))
        next
    includes[FILENAME, ++includeCount[FILENAME]] = target
    includeLine[FILENAME, includeCount[FILENAME]] = FNR
}
END {
    # The unit of every file: a platform file is part of the unit whose header it implements.
    for (i = 1; i <= fileCount; ++i) {
        f = files[i]
        if (!(folder[f] in platform))
            headerUnit[baseOf(unitName(f))] = unitName(f)
    }
    for (i = 1; i <= fileCount; ++i) {
        f = files[i]
        u = unitName(f)
        if (folder[f] in platform && (baseOf(u) in headerUnit))
            u = headerUnit[baseOf(u)]
        unit[f] = u
        units[u] = 1
    }
    # The stage of every file: its folder, or for a platform file the stage of its unit; a unit
    # that only a platform has belongs to the latest stage its files include, else the first.
    for (i = 1; i <= fileCount; ++i) {
        f = files[i]
        stage[f] = folder[f]
        if (folder[f] in platform)
            stage[f] = unit[f] ~ /\// ? substr(unit[f], 1, index(unit[f], "/") - 1) : "(root)"
    }
    for (i = 1; i <= fileCount; ++i) {
        f = files[i]
        if (!(stage[f] in platform))
            continue
        needed = order[1]
        for (j = 1; j <= fileCount; ++j) {
            g = files[j]
            if (unit[g] != unit[f])
                continue
            for (k = 1; k <= includeCount[g]; ++k) {
                t = includes[g, k]
                if (!(folder[t] in platform) && rank[folder[t]] > rank[needed])
                    needed = folder[t]
            }
        }
        platformStage[f] = needed
    }
    for (f in platformStage)
        stage[f] = platformStage[f]

    print "Folders, files and units of " engine "/:"
    # Stages in the order the data flows, then the platform folders, then any other folder.
    for (s = 1; s in order; ++s)
        for (i = 1; i <= fileCount; ++i)
            if (folder[files[i]] == order[s] && !(order[s] in listed)) {
                listed[order[s]] = 1
                folders[++folderCount] = order[s]
            }
    for (pass = 1; pass <= 2; ++pass)
        for (i = 1; i <= fileCount; ++i) {
            d = folder[files[i]]
            if (!(d in listed) && (pass == 2 || d in platform)) {
                listed[d] = 1
                folders[++folderCount] = d
            }
        }
    for (i = 1; i <= fileCount; ++i)
        folderUnit[folder[files[i]], unit[files[i]]] = 1
    for (key in folderUnit) {
        split(key, part, SUBSEP)
        folderUnits[part[1]]++
    }
    for (i = 1; i <= folderCount; ++i) {
        d = folders[i]
        line = sprintf("  %-12s %3d files  %3d units", d, folderFiles[d], folderUnits[d])
        if (d in platform) {
            delete implemented
            for (k = 1; k <= fileCount; ++k)
                if (folder[files[k]] == d)
                    implemented[stage[files[k]]]++
            detail = ""
            for (s = 1; s in order; ++s)
                if (order[s] in implemented)
                    detail = detail (detail == "" ? "" : ", ") order[s] " " implemented[order[s]]
            line = line "  (by stage: " detail ")"
        }
        print line
    }

    # Arrows between folders, and between stages for the check.
    for (i = 1; i <= fileCount; ++i) {
        f = files[i]
        for (k = 1; k <= includeCount[f]; ++k) {
            t = includes[f, k]
            if (folder[f] != folder[t])
                folderArrow[folder[f] " -> " folder[t]]++
            if (stage[f] != stage[t])
                stageArrow[stage[f] " -> " stage[t]]++
            if (unit[f] != unit[t])
                unitArrow[unit[f], unit[t]] = 1
            if (stage[f] in rank && stage[t] in rank && rank[stage[f]] < rank[stage[t]])
                backward[++backwardCount] = sprintf("%s:%d (%s) includes %s (%s)", f,
                                                    includeLine[f, k], stage[f], t, stage[t])
        }
    }
    print ""
    print "Arrows between folders (includes):"
    printArrows(folderArrow)
    print ""
    print "Arrows between stages, platform files counted in the stage they serve (includes):"
    printArrows(stageArrow)

    # Floors: a file stands one floor above the highest file of another unit it includes, and
    # as high as its own header; a unit stands as high as its highest file.
    for (i = 1; i <= fileCount; ++i)
        floor[files[i]] = 1
    for (pass = 0; pass <= fileCount; ++pass) {
        changed = 0
        for (i = 1; i <= fileCount; ++i) {
            f = files[i]
            for (k = 1; k <= includeCount[f]; ++k) {
                t = includes[f, k]
                above = floor[t] + (unit[t] != unit[f])
                if (floor[f] < above) {
                    floor[f] = above
                    changed = 1
                }
            }
        }
        if (!changed)
            break
    }
    unitCount = 0
    for (u in units)
        ++unitCount
    for (i = 1; i <= fileCount; ++i)
        if (floor[files[i]] > unitFloor[unit[files[i]]])
            unitFloor[unit[files[i]]] = floor[files[i]]
    unitArrowCount = 0
    for (key in unitArrow)
        ++unitArrowCount
    height = 0
    for (u in units)
        if (unitFloor[u] > height)
            height = unitFloor[u]
    print ""
    printf "%d units, %d arrows between units, %d floors%s\n", unitCount, unitArrowCount,
           height, changed ? " (the files include each other in a circle)" : ""
    if (showFloors)
        for (level = 1; level <= height; ++level) {
            line = ""
            nameCount = 0
            for (u in units)
                if (unitFloor[u] == level)
                    names[++nameCount] = u
            for (i = 2; i <= nameCount; ++i)
                for (j = i; j > 1 && names[j - 1] > names[j]; --j) {
                    swap = names[j]; names[j] = names[j - 1]; names[j - 1] = swap
                }
            for (i = 1; i <= nameCount; ++i)
                line = line " " names[i]
            printf "  floor %d:%s\n", level, line
        }

    print ""
    if (backwardCount == 0) {
        print "No include from an earlier stage to a later one."
        exit 0
    }
    print "Includes from an earlier stage to a later one:"
    for (i = 1; i <= backwardCount; ++i)
        print "  " backward[i]
    exit 1
}
' "${files[@]}"
