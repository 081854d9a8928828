#!/usr/bin/env bash
# From a fresh clone to the first table in one command:
#
#   ./run.sh [options of matrix-bench run]       e.g. ./run.sh -r 10
#
# installs the Debian packages the build needs where one is missing (as
# root; otherwise it says which and stops), builds the six programs and
# matrix-bench in build/, and runs build/bin/matrix-bench run with the
# options given.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

packages=()
while read -r package; do
    [[ -z $package || $package == \#* ]] || packages+=("$package")
done < .ci/debian-packages

is_installed() { [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]; }

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    # Not Debian: the packages have other names here, and the user knows them.
    if [[ ! -f build/CMakeCache.txt ]]; then
        echo "run.sh installs packages on Debian only. Install the equivalents of" >&2
        echo "these Debian packages: ${packages[*]}" >&2
        echo "then configure with 'cmake -S . -B build' and run ./run.sh again." >&2
        exit 1
    fi
else
    missing=()
    for package in "${packages[@]}"; do
        is_installed "$package" || missing+=("$package")
    done
    if ((${#missing[@]} > 0)); then
        if [[ $(id -u) != 0 ]]; then
            echo "Missing Debian packages: ${missing[*]}" >&2
            echo "Install them as root, then run ./run.sh again:" >&2
            echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        echo "Installing the missing Debian packages: ${missing[*]}" >&2
        bash .ci/install-packages
    fi
fi

[[ -f build/CMakeCache.txt ]] || cmake -S . -B build
cmake --build build -j
exec build/bin/matrix-bench run "$@"
