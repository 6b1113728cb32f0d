#!/usr/bin/env bash
# man_options_test.sh CLI PAGE.scd: every option that calvane-cli --help lists is described
# in the manual page, in bold as the page writes option names.
set -uo pipefail
cli=$1 page=$2

source "$(dirname "$0")/help_options.sh"
help_options "$cli" || exit 1
failures=0
for option in "${options[@]}"; do
    grep -qF -- "*$option*" "$page" || {
        echo "--help lists $option, $page does not describe it"
        failures=$((failures + 1))
    }
done
exit $((failures > 0))
