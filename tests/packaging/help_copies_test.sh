#!/usr/bin/env bash
# help_copies_test.sh CLI docs FILE.md
#     The help block of FILE.md (the text block after "`calvane-cli --help`:") is CLI --help,
#     line for line.
# help_copies_test.sh CLI manual PAGE.scd fr|en
#     The option headings of the manual page are those of CLI --help, line for line and in the
#     same order: the same options on each line and, in French, the same value names; the French
#     synopsis is the usage line of --help.
set -uo pipefail
cli=$1 kind=$2 file=$3 language=${4:-}

# Every word that names an option, and, with values, every value name (N, FICHIER), of a line.
option_words() {
    local values=$1
    while IFS= read -r line; do
        local pattern='--?[a-z][a-z-]*'
        ((values)) && pattern="$pattern|\\b[A-Z][A-Z]*\\b"
        grep -oE -- "$pattern" <<<"$line" | sort -u | paste -sd ' '
    done
}

case $kind in
docs)
    diff -u --label "$cli --help" <("$cli" --help) --label "help block of $file" \
        <(awk '/`calvane-cli --help`:/ { found = 1 } found && /^```$/ { exit }
               found && inside { print } found && /^```text$/ { inside = 1 }' "$file") ||
        exit 1
    ;;
manual)
    values=0
    [[ $language == fr ]] && values=1
    diff -u --label "options of $cli --help" \
        <("$cli" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | option_words $values) \
        --label "option headings of $file" \
        <(grep -E '^\*-' "$file" | tr -d '*_' | option_words $values) || exit 1
    if [[ $language == fr ]]; then
        diff -u --label "usage of $cli --help" <("$cli" --help | head -1) \
            --label "synopsis of $file" \
            <(sed -n '/^# SYNOPSIS/,/^# /p' "$file" | grep -E '^\*' | tr -d '*_' |
                sed 's/^/Usage : /') || exit 1
    fi
    ;;
*)
    echo "usage: $0 CLI docs FILE.md | CLI manual PAGE.scd fr|en" >&2
    exit 2
    ;;
esac
