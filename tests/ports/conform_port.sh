#!/usr/bin/env bash
# Builds one port into a temporary directory and checks it with conform.
# Usage: conform_port.sh MATRIX_BENCH PORT_DIR [BUILD-ARGS...]
# Exits 77 (skipped) when a command the port's toolchain file names is missing;
# a port with several builds (python3, pypy3) may keep a toolchain file per
# build, toolchain.<first build argument>, read instead of its toolchain file.
set -euo pipefail
matrix_bench=$1 port=$2
shift 2

toolchain=$port/toolchain
[[ $# -gt 0 && -f $port/toolchain.$1 ]] && toolchain=$port/toolchain.$1

while read -r command package; do
    [[ -z $command || $command == \#* ]] && continue
    if ! command -v "$command" >/dev/null; then
        echo "skipped: $command not installed (apt-get install $package)"
        exit 77
    fi
done <"$toolchain"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$port/build.sh" "$out/bin" "$@"
"$matrix_bench" conform "$out/bin"
