#!/usr/bin/env bash
# Builds one port into a temporary directory and checks it with conform.
# Usage: conform_port.sh MATRIX_BENCH PORT_DIR [BUILD-ARGS...]
# Exits 77 (skipped) when a command the port's toolchain file names is missing.
set -euo pipefail
matrix_bench=$1 port=$2
shift 2

while read -r command package; do
    [[ -z $command || $command == \#* ]] && continue
    if ! command -v "$command" >/dev/null; then
        echo "skipped: $command not installed (apt-get install $package)"
        exit 77
    fi
done <"$port/toolchain"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$port/build.sh" "$out/bin" "$@"
"$matrix_bench" conform "$out/bin"
