#!/usr/bin/env bash
# completion_test.sh CLI COMPLETION CASE: runs the bash completion of calvane-cli on one
# command line, in a folder with a few files, and checks what it offers.
set -uo pipefail
cli=$1 completion=$2 case=$3

source /usr/share/bash-completion/bash_completion
source "$completion"
source "$(dirname "$0")/help_options.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir dossier
touch 'relevés 2026.csv' notes.txt -- -tiret.csv

# complete LINE: the words the completion offers for LINE, where the cursor is at its end.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _calvane_cli calvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
# expect LINE WORD...: the offer for LINE is exactly these words.
expect() {
    local line=$1
    shift
    local got wanted
    got=$(complete_line "$line")
    wanted=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
    if [[ $got != "$wanted" ]]; then
        printf 'for «%s»\n  offered: %s\n  wanted:  %s\n' "$line" "${got//$'\n'/ | }" \
            "${wanted//$'\n'/ | }"
        failures=$((failures + 1))
    fi
}

case $case in
every_option_of_help)
    # Every option that --help lists, short and long, is offered after a dash.
    help_options "$cli" || exit 1
    offered=$(complete_line 'calvane-cli -')
    for option in "${options[@]}"; do
        grep -qxF -- "$option" <<<"$offered" || {
            echo "--help lists $option, the completion does not offer it"
            failures=$((failures + 1))
        }
    done
    expect 'calvane-cli --co' --code-page
    ;;
option_values)
    expect 'calvane-cli -c ' 1252 65001
    expect 'calvane-cli --code-page 6' 65001
    expect 'calvane-cli --stats m' max mean median min
    expect 'calvane-cli --stats a' all
    expect 'calvane-cli --stats n,sd,q' n,sd,q1 n,sd,q3
    expect 'calvane-cli -d ' , .
    expect 'calvane-cli --separator t' tab
    expect 'calvane-cli -s '
    expect 'calvane-cli --first-measure-column '
    expect 'calvane-cli --measures '
    ;;
files)
    # The input table and -o complete to files and folders, names with blanks included.
    expect 'calvane-cli ' -tiret.csv dossier notes.txt 'relevés 2026.csv'
    expect 'calvane-cli -q rel' 'relevés 2026.csv'
    expect 'calvane-cli -o n' notes.txt
    expect 'calvane-cli -d , --output d' dossier
    # After "--" a name that starts with a dash is a file.
    expect 'calvane-cli -- -' -tiret.csv
    ;;
*)
    echo "unknown case $case"
    exit 2
    ;;
esac
exit $((failures > 0))
