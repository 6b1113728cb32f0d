#!/usr/bin/env bash
# Installs the Debian packages that one purpose needs, and nothing more:
#
#   scripts/install-deps.sh window    build and start the desktop program (the default)
#   scripts/install-deps.sh test      build and run every test of the test command
#   scripts/install-deps.sh windows   cross-build the Windows programs and test them under Wine
#   scripts/install-deps.sh package   build, check and install the Debian package
#   scripts/install-deps.sh ci        all of the above, the fuzzers, the benchmarks and the code
#                                     checks (which read the benchmarks too), then
#                                     every one of them and what they depend on brought up to
#                                     the current version, so that CI builds as a machine
#                                     updated today does
#
# Each purpose includes the ones it builds on. Safe to run again: a package already there,
# whatever its dpkg state, is not installed twice, and apt-get is called only when something
# is missing. Without root, sudo is used where there is one; otherwise the script names the
# packages to install and stops.
set -euo pipefail

window=(
    build-essential cmake ninja-build pkg-config
    libicu-dev libboost-dev qt6-base-dev qt6-translations-l10n nlohmann-json3-dev
    libzip-dev libexpat1-dev
)
test=(
    "${window[@]}"
    googletest libgtest-dev libgmock-dev libacl1-dev
    libxml2-utils w3c-sgml-lib librsvg2-bin
    scdoc bash-completion desktop-file-utils appstream
    e2fsprogs btrfs-progs mount
    locales libc-l10n python3-openpyxl libreoffice-calc-nogui
)
windows=(
    "${test[@]}"
    g++-mingw-w64-x86-64-posix wine wine64 nsis icoutils xdotool fonts-wine xvfb xauth
    libz-mingw-w64-dev dpkg-dev
)
package=(
    "${test[@]}"
    file dpkg-dev lintian man-db
)
ci=(
    "${windows[@]}" "${package[@]}"
    clang clang-format clang-tidy libclang-rt-14-dev iwyu libbenchmark-dev
)

purpose=${1:-window}
case $purpose in
    window | test | windows | package | ci) ;;
    *)
        echo "usage: $0 [window|test|windows|package|ci]" >&2
        exit 2
        ;;
esac
declare -n wanted=$purpose
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)

# A package counts as present once dpkg has unpacked and set it up, even if a trigger of its
# (a font cache, the manual's index) is still to run or its set-up was interrupted: apt-get
# would only finish that, and it may be another apt running it right now.
present() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null |
        grep -Eq '^install ok (installed|triggers-pending|triggers-awaited|half-configured)$'
}

# Root runs the command itself, a user through sudo; without sudo, the user is told what to run.
run_as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "install-deps.sh: this needs root; as root, run: $*" >&2
        exit 1
    fi
}

# The source packages of cmake/windows-debian-sources.txt, which the Windows build makes its
# libraries from, fetched into build/debian-sources once each, through a deb-src entry of
# Debian's archive added when apt has none. A version already fetched is kept until the
# archive has another.
fetch_windows_sources() {
    local root list sources
    root=$(cd "$(dirname "$0")/.." && pwd)
    list=$root/cmake/windows-debian-sources.txt
    sources=$root/build/debian-sources
    if ! grep -rqs --include='*.list' --include='*.sources' -E '^(deb-src|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d; then
        run_as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        run_as_root apt-get update
    fi
    mkdir -p "$sources"
    local package version
    for package in $(grep -v '^#' "$list" | cut -d' ' -f1); do
        version=$(apt-cache showsrc --only-source "$package" 2>/dev/null |
            sed -n 's/^Version: //p' | sort -V | tail -1)
        if [[ -z $version ]]; then
            run_as_root apt-get update
            version=$(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' |
                sort -V | tail -1)
        fi
        [[ -e $sources/${package}_${version#*:}.dsc ]] && continue
        rm -f "$sources/${package}"_*
        (cd "$sources" && apt-get source --download-only "$package=$version")
    done
}

missing=()
for p in "${wanted[@]}"; do
    present "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
        # What root would have the script run, so that it installs no more than that.
        echo "install-deps.sh: missing Debian packages; as root, run: apt-get update &&" \
            "apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    run_as_root apt-get update
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}"
fi

if [[ $purpose == ci ]]; then
    # The build's packages and everything they pull in (the C library's headers among them),
    # at the version a machine installed today gets.
    mapfile -t installed < <(apt-cache depends --recurse --installed --no-recommends \
        --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances "${wanted[@]}" |
        grep -v '^ ' | grep -v '^<' | sort -u)
    ((${#missing[@]})) || run_as_root apt-get update
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        --only-upgrade "${installed[@]}"
fi

if [[ $purpose == windows || $purpose == ci ]]; then
    fetch_windows_sources
fi

if [[ $purpose != window ]] && ! locale -a | grep -x 'fr_FR.iso88591' >/dev/null; then
    # A French locale whose code set is not UTF-8, for the tests of the system's messages in it.
    run_as_root localedef -i fr_FR -f ISO-8859-1 fr_FR.ISO-8859-1
fi
