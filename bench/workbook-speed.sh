#!/usr/bin/env bash
# Time and peak memory of calvane-cli on a workbook against the same table as CSV: a generated
# table of ROWS rows and 40 columns, written once as the semicolon CSV and once as an .xlsx
# sheet (numbers as numeric cells, text in shared strings, deflated as spreadsheets do) by the
# Python standard library, then each summarised RUNS times. Prints each run's best wall time,
# its peak resident memory, the ratio of the times and the memory beyond the shared strings.
#
# usage: bench/workbook-speed.sh
# Settings, from the environment:
#   ROWS=1000000         data lines of the table
#   RUNS=3               runs of each, the best one counted
#   SEED=1               seed of the generated table
#   WORK_DIR=/tmp/calvane-bench   the tables and the generator's build; outside the repository
#   CALVANE_CLI=PATH     the calvane-cli to measure (default: build/release/cli/calvane-cli)
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROWS=${ROWS:-1000000}
RUNS=${RUNS:-3}
SEED=${SEED:-1}
WORK_DIR=${WORK_DIR:-/tmp/calvane-bench}
cli=${CALVANE_CLI:-$repo/build/release/cli/calvane-cli}

# shellcheck source=bench/cli-checks.sh
source "$repo/bench/cli-checks.sh"

generator="$WORK_DIR/build-generator/calvane-generate-table"
cmake -S "$repo/bench" -B "$WORK_DIR/build-generator" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$WORK_DIR/build-generator" >/dev/null
mkdir -p "$WORK_DIR/tables"
table="$WORK_DIR/tables/workbook-$ROWS-rows-seed$SEED.csv"
workbook="${table%.csv}.xlsx"
if [[ ! -s $table || $generator -nt $table ]]; then
    # About 305 bytes a line: generated a little larger, then cut at the rows wanted.
    "$generator" --seed "$SEED" --size $((ROWS * 330)) -o "$table.whole"
    head -n $((ROWS + 1)) "$table.whole" >"$table"
    rm "$table.whole"
    [[ $(wc -l <"$table") -eq $((ROWS + 1)) ]] || die "the generated table has too few rows"
fi
if [[ ! -s $workbook || $table -nt $workbook ]]; then
    python3 - "$table" "$workbook" <<'PYTHON'
import re, sys, zipfile
from xml.sax.saxutils import escape

table, workbook = sys.argv[1], sys.argv[2]
number = re.compile(r"-?[0-9]+(,[0-9]+)?$")
strings, order = {}, []

def column(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name

names = [column(i) for i in range(64)]
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
with zipfile.ZipFile(workbook, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
    with archive.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
        sheet.write(f'<?xml version="1.0" encoding="UTF-8"?><worksheet {ns}><sheetData>'.encode())
        with open(table, encoding="cp1252", newline="") as lines:
            for row, line in enumerate(lines, 1):
                cells = []
                for i, field in enumerate(line.rstrip("\r\n").split(";")):
                    if not field:
                        continue
                    reference = f"{names[i]}{row}"
                    if number.match(field):
                        cells.append(f'<c r="{reference}"><v>{field.replace(",", ".")}</v></c>')
                    else:
                        index = strings.setdefault(field, len(order))
                        if index == len(order):
                            order.append(field)
                        cells.append(f'<c r="{reference}" t="s"><v>{index}</v></c>')
                sheet.write(f'<row r="{row}">{"".join(cells)}</row>'.encode())
        sheet.write(b"</sheetData></worksheet>")
    archive.writestr("xl/sharedStrings.xml", f'<sst {ns}>' +
                     "".join(f"<si><t>{escape(s)}</t></si>" for s in order) + "</sst>")
    archive.writestr("xl/workbook.xml", f'<workbook {ns} xmlns:r="http://schemas.openxmlformats.'
                     'org/officeDocument/2006/relationships"><sheets><sheet name="Table" '
                     'sheetId="1" r:id="rId1"/></sheets></workbook>')
    archive.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.'
                     'openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" '
                     'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
                     'worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
print(f"{len(order)} shared strings, {sum(len(s.encode()) for s in order)} bytes of text",
      file=sys.stderr)
PYTHON
fi
cat "$table" "$workbook" >/dev/null

options=(-q -s 5 -m 22 -d , -c 1252)
# The summary in Windows-1252 for both: the workbook's names came from that code page.
cmp -s <("$cli" "${options[@]}" "$table") <("$cli" "${options[@]}" "$workbook") ||
    die "the workbook's summary is not the CSV's"

# Best wall time in seconds and peak resident memory in kilobytes of RUNS runs on one input.
measure() {
    local timing best_wall='' best_kb=0 wall kb
    timing=$(mktemp)
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -v -o "$timing" "$cli" "${options[@]}" "$@" >/dev/null
        read -r kb wall < <(awk -F': ' '/Maximum resident set size/ { rss = $2 }
            /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0
                for (i = 1; i <= n; ++i) wall = wall * 60 + t[i] }
            END { printf "%d %.2f\n", rss, wall }' "$timing")
        if [[ -z $best_wall ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
            best_wall=$wall
        fi
        ((kb > best_kb)) && best_kb=$kb
    done
    rm -f "$timing"
    echo "$best_wall $best_kb"
}

printf 'Tables: %s (%s bytes), %s (%s bytes), %s rows of 40 columns; load: %s\n' \
    "$table" "$(stat -c %s "$table")" "$workbook" "$(stat -c %s "$workbook")" "$ROWS" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
read -r csv_wall csv_kb < <(measure "$table")
read -r book_wall book_kb < <(measure "$workbook")
shared_bytes=$(unzip -p "$workbook" xl/sharedStrings.xml | wc -c)
printf '%-10s %9s %12s\n' input "wall (s)" "peak (MiB)"
printf '%-10s %9s %12.1f\n' CSV "$csv_wall" "$(awk -v k="$csv_kb" 'BEGIN { print k / 1024 }')"
printf '%-10s %9s %12.1f\n' xlsx "$book_wall" "$(awk -v k="$book_kb" 'BEGIN { print k / 1024 }')"
printf 'xlsx / CSV time: %.2f; shared strings: %.1f MiB of XML\n' \
    "$(awk -v a="$book_wall" -v b="$csv_wall" 'BEGIN { print a / b }')" \
    "$(awk -v s="$shared_bytes" 'BEGIN { print s / 1048576 }')"
