# Sourced by the tests of the manual pages and of the completion.
# help_options CLI: fills the array `options` with every option, short and long, that
# CLI --help lists, and fails when it reads too few to be the real list.
help_options() {
    mapfile -t options < <("$1" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' |
        sed 's/^[ ,]*//' | sort -u)
    ((${#options[@]} >= 10)) || {
        echo "too few options read from $1 --help: ${options[*]}"
        return 1
    }
}
