#!/usr/bin/env bash
# Builds one port into a temporary directory and checks it with conform.
# Usage: conform_port.sh MATRIX_BENCH PORT_DIR [BUILD-ARGS...]
# Exits 77 (skipped) when a command that the build needs is missing, as
# ports/missing-toolchain.sh finds from the port's toolchain file (or its
# toolchain.<first build argument>, for a port with several builds).
set -euo pipefail
matrix_bench=$1 port=$2
shift 2

missing=$(bash "$(dirname "$port")/missing-toolchain.sh" "$port" "${1:-}")
if [[ -n $missing ]]; then
    while read -r command package; do
        echo "skipped: $command not installed (apt-get install $package)"
    done <<<"$missing"
    exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$port/build.sh" "$out/bin" "$@"
"$matrix_bench" conform "$out/bin"
