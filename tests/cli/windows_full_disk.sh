#!/usr/bin/env bash
# calvane-cli.exe under Wine writes a summary larger than the room left, over a file that is
# replaced and over one with a second name, which is written in place: the run fails with
# « Erreur d'écriture dans le flux du fichier "…resume.csv". » and the system's reason, the file
# keeps its old content (the other name sees it
# too) and nothing is left beside it; on standard output, « Erreur d'écriture dans le flux de la
# sortie standard. » and the reason. A file-size limit (ulimit -f) stands for the full disk:
# a write past it fails as on a full disk, the signal it would send being ignored.
# Usage: windows_full_disk.sh calvane-cli.exe
set -euo pipefail
cli=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() {
    echo "full disk: $*" >&2
    exit 1
}
cd "$folder"
# A summary of about 7 MB over 1.6 MB of earlier content, with room for 4 MB.
awk 'BEGIN { printf "Id;Taxon;Lieu;Longueur\r\n"
             for (i = 0; i < 100000; ++i) printf "1;Espece %d;A;1,5\r\n", i }' >table.csv
awk 'BEGIN { for (i = 0; i < 60000; ++i) printf "\"Abies %d (Minimum)\";3\r\n", i }' >earlier.csv
for kind in alone linked; do
    cp earlier.csv resume.csv
    [[ $kind == linked ]] && ln -f resume.csv autre-nom.csv
    status=0
    err=$(trap '' XFSZ && ulimit -f 4096 &&
        wine "$cli" -s 2 -m 4 -d , -o resume.csv table.csv 2>&1 >/dev/null) || status=$?
    ((status == 1)) || fail "$kind: status $status"
    [[ $err == "Erreur : Erreur d'écriture dans le flux du fichier \""*'resume.csv". '?* ]] ||
        fail "$kind: $err"
    cmp -s resume.csv earlier.csv || fail "$kind: the old content is lost"
    if [[ $kind == linked ]]; then
        cmp -s autre-nom.csv earlier.csv || fail "$kind: the other name lost the old content"
        rm autre-nom.csv
    fi
    left=$(compgen -G '.*' | grep -v '^\.\.\?$' || true)
    [[ -z $left ]] || fail "$kind: left beside the target: $left"
done
# The same summary on standard output: the failure names it and gives the system's reason.
status=0
err=$(trap '' XFSZ && ulimit -f 4096 &&
    wine "$cli" -s 2 -m 4 -d , table.csv 2>&1 >sortie.csv) || status=$?
((status == 1)) || fail "standard output: status $status"
[[ $err == "Erreur : Erreur d'écriture dans le flux de la sortie standard. "?* ]] ||
    fail "standard output: $err"
echo "A summary past the room left kept the old file, replaced or written in place, and a"
echo "failed write to standard output gave its reason."
