# shellcheck shell=bash disable=SC2154
# Sourced by the benchmark scripts that time a built calvane-cli, once repo, WORK_DIR and cli are
# set: defines die, and stops with a message unless cli can be run, GNU time is there and
# WORK_DIR lies outside the repository.
die() {
    printf '%s: %s\n' "${0##*/}" "$*" >&2
    exit 1
}
[[ -x $cli ]] || die "no calvane-cli at $cli: build the release preset or set CALVANE_CLI"
[[ -x /usr/bin/time ]] || die "needs GNU time (Debian package time)"
case "$WORK_DIR/" in
"$repo"/*) die "WORK_DIR must lie outside the repository" ;;
esac
