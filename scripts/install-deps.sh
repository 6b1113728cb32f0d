#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging Calvane need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libicu-dev libacl1-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    qt6-base-dev qt6-translations-l10n fonts-wine
    xvfb xauth
    clang clang-format clang-tidy libclang-rt-14-dev
    scdoc bash-completion
    file dpkg-dev lintian desktop-file-utils appstream man-db
    e2fsprogs btrfs-progs mount
    locales libc-l10n
    g++-mingw-w64-x86-64-posix wine wine64 nsis icoutils xdotool
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A French locale whose code set is not UTF-8, for the tests of the system's messages in it.
if ! locale -a | grep -x 'fr_FR.iso88591' >/dev/null; then
    "${sudo_cmd[@]}" localedef -i fr_FR -f ISO-8859-1 fr_FR.ISO-8859-1
fi
