#!/usr/bin/env bash
# calvane-cli.exe under Wine writes a summary of some 3 MB to standard output, a pipe whose
# reader (head -1) takes the first line and stops: the run succeeds and says nothing, as on
# Linux. The pipe is the shell's, as a user's would be, so the write under way stops short
# before the next one fails.
# Usage: windows_stopped_reader.sh calvane-cli.exe
set -euo pipefail
cli=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() {
    echo "stopped reader: $*" >&2
    exit 1
}
cd "$folder"
awk 'BEGIN { printf "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
             for (i = 0; i < 20000; ++i) printf "%d;Taxon %d;A;5,1;2\r\n", i, i }' >table.csv
for options in "" "--stats all" "-c 65001"; do
    # shellcheck disable=SC2086 # the options are words
    first=$(wine "$cli" -s 2 -m 4 -d , $options table.csv 2>err.txt | head -1 |
        sed 's/^\xEF\xBB\xBF//'; echo "status ${PIPESTATUS[0]}")
    [[ $first == $'Espece;Longueur;"Largeur aile"\r\nstatus 0' ]] ||
        fail "${options:-no option}: $first, $(cat err.txt)"
    [[ ! -s err.txt ]] || fail "${options:-no option}: $(cat err.txt)"
done
echo "A reader that took the first line and stopped ended every run with status 0 and no word."
