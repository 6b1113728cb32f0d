#!/usr/bin/env bash
# Ctrl+C pressed in the console of calvane-cli.exe while it saves a large summary, as soon as
# its temporary file appears and at moments spread over the run: the target holds its old
# content or the new summary whole, and nothing is left beside it. The program runs under Wine
# in a terminal of its own (script), whose console turns the key into the Ctrl+C event.
# Usage: windows_interrupted_save.sh calvane-cli.exe TARGET_KIND (alone | linked)
set -euo pipefail
cli=$(realpath "$1")
kind=$2
folder=$(mktemp -d)
pid=
cleanup() {
    exec 4>&-
    [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
    rm -rf "$folder"
}
trap cleanup EXIT
# A run that has ended takes no more keys: writing them fails instead of ending this script.
trap '' PIPE
fail() {
    echo "interrupted save ($kind): $*" >&2
    exit 1
}
cd "$folder"
# Some 200,000 species: a summary of about 14 MB, over 2 MB of earlier content.
awk 'BEGIN { printf "Id;Taxon;Lieu;Longueur\r\n"
             for (i = 0; i < 200000; ++i) printf "1;Espece %d;A;1,5\r\n", i }' >table.csv
awk 'BEGIN { for (i = 0; i < 60000; ++i) printf "\"Abies %d (Minimum)\";3\r\n", i }' >earlier.csv
run() {
    script -qfec "wine '$cli' -q -s 2 -m 4 -d , -o resume.csv table.csv" /dev/null
}
# Waits at most a minute for the run to end: one that hangs fails here, not the whole suite.
wait_for_run() {
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # The clean-up on exit stops a run that is still going.
    kill -0 "$pid" 2>/dev/null && fail "the run had not ended a minute after $1"
    wait "$pid" || true
    pid=
}

start=$(date +%s%N)
run </dev/null >/dev/null &
pid=$!
wait_for_run "it started"
whole=$((($(date +%s%N) - start) / 1000000))
cp resume.csv summary.csv

# Starts a run whose terminal takes keys from descriptor 4; its process id in $pid.
start_run() {
    cp earlier.csv resume.csv
    [[ $kind == linked ]] && ln -f resume.csv autre-nom.csv
    rm -f keys && mkfifo keys
    run <keys >/dev/null 2>&1 &
    pid=$!
    exec 4>keys
}
# Presses Ctrl+C, waits for the run to end and checks what it left.
interrupt_and_check() {
    printf '\003' >&4 2>/dev/null || true
    wait_for_run "Ctrl+C"
    exec 4>&-
    # The console's event ends the process; its handles, the temporary file's last one among
    # them, close as it goes.
    for _ in $(seq 50); do
        compgen -G '.resume.csv.calvane-*' >/dev/null || break
        sleep 0.1
    done
    left=$(compgen -G '.*' | grep -v '^\.\.\?$' || true)
    [[ -z $left ]] || fail "left beside the target: $left"
    if cmp -s resume.csv earlier.csv; then
        kept=$((kept + 1))
    else
        cmp -s resume.csv summary.csv || fail "a mix of old and new ($(stat -c %s resume.csv) bytes)"
        replaced=$((replaced + 1))
    fi
    if [[ $kind == linked ]]; then
        cmp -s resume.csv autre-nom.csv || fail "the other name no longer sees the file"
    fi
}

kept=0
replaced=0
during_save=0
# As soon as the temporary file or the copy of the old content appears. A replacement stops
# there; a file written in place is written to its end first, the key waiting meanwhile.
for _ in 1 2 3; do
    start_run
    until compgen -G '.resume.csv.calvane-*' >/dev/null; do
        kill -0 "$pid" 2>/dev/null || fail "the run ended before its temporary file appeared"
    done
    before=$kept
    interrupt_and_check
    if [[ $kind == linked ]]; then
        ((kept == before)) || fail "Ctrl+C during the copy of the old content stopped the save"
        during_save=$((during_save + 1))
    elif ((kept > before)); then
        during_save=$((during_save + 1))
    fi
done
# From the start of the run to a little past its usual end.
for round in 1 2 3 4 5; do
    start_run
    sleep "$(awk -v ms="$whole" -v r="$round" 'BEGIN { printf "%.3f", ms * r / 4000 }')"
    interrupt_and_check
done
((during_save > 0)) || fail "no Ctrl+C came while the summary was written"
echo "Ctrl+C in $((kept + replaced)) runs of ${whole} ms ($kind), $during_save during the save:" \
    "$kept kept the old content, $replaced ended with the new summary, nothing left beside."
