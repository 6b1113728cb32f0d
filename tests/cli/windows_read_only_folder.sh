#!/usr/bin/env bash
# calvane-cli.exe under Wine saves over a file that may be written, in a folder that takes no new
# file: the file is written in place, as on Linux, and nothing is left beside it; a new file
# there is refused; a summary past the room left (a file-size limit stands for a full disk)
# keeps the old content. Root may write in any folder, so for root the folder is made immutable
# (chattr +i), which refuses new files to root too; for others it is made read-only.
# Usage: windows_read_only_folder.sh calvane-cli.exe EXAMPLES_FOLDER
set -euo pipefail
cli=$(realpath "$1")
examples=$(realpath "$2")
folder=$(mktemp -d)
shut=$folder/shut
allow() { if ((EUID == 0)); then chattr -i "$shut"; else chmod 755 "$shut"; fi; }
trap 'allow 2>/dev/null; rm -rf "$folder"' EXIT
fail() {
    echo "read-only folder: $*" >&2
    exit 1
}
mkdir "$shut"
cp "$examples/releves-baguage.csv" "$shut/table.csv"
printf 'Espece\r\n' >"$shut/en-place.csv"
# A summary of about 7 MB, with room for 4 MB.
awk 'BEGIN { printf "Id;Taxon;Lieu;Longueur\r\n"
             for (i = 0; i < 100000; ++i) printf "1;Espece %d;A;1,5\r\n", i }' >"$shut/grand.csv"
if ((EUID == 0)); then
    chattr +i "$shut" || { echo "no immutable folders here: skipped" >&2; exit 77; }
else
    chmod 555 "$shut"
fi
cd "$shut"
temporary=$(winepath -u "$(wine cmd /c echo %TEMP% | tr -d '\r')")
# The folder's files, and the target's copies in the temporary folder, which other tests share.
left() {
    { ls -A "$shut"; ls -A "$temporary" | grep '^\.en-place\.csv\.calvane-'; } | sort |
        paste -sd' ' || true
}

status=0
err=$(wine "$cli" -d , -o en-place.csv table.csv 2>&1) || status=$?
((status == 0)) || fail "in place: status $status, $err"
cmp -s en-place.csv "$examples/releves-baguage.resume.csv" || fail "in place: not the summary"
[[ $(left) == "en-place.csv grand.csv table.csv" ]] || fail "in place: left $(left)"

status=0
err=$(wine "$cli" -d , -o nouveau.csv table.csv 2>&1) || status=$?
((status == 1)) || fail "new file: status $status"
[[ $err == "Erreur : Impossible de créer le fichier \"$(winepath -w "$shut")\\nouveau.csv\". "* ]] ||
    fail "new file: $err"
[[ $(left) == "en-place.csv grand.csv table.csv" ]] || fail "new file: left $(left)"

status=0
err=$(trap '' XFSZ && ulimit -f 4096 &&
    wine "$cli" -s 2 -m 4 -d , -o en-place.csv grand.csv 2>&1 >/dev/null) || status=$?
((status == 1)) || fail "full disk: status $status"
[[ $err == "Erreur : Erreur d'écriture dans le flux du fichier \""*'en-place.csv". '?* ]] ||
    fail "full disk: $err"
cmp -s en-place.csv "$examples/releves-baguage.resume.csv" || fail "full disk: the old content is lost"
[[ $(left) == "en-place.csv grand.csv table.csv" ]] || fail "full disk: left $(left)"
echo "In a folder that takes no new file, a file was written in place, old or new."
