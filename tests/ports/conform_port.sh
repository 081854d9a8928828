#!/usr/bin/env bash
# Builds one port into a temporary directory, checks its build record and
# checks the programs with conform.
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

# The build record names a compiler and flags, and every file a launcher runs
# is there to be digested.
record=$out/bin/build-record.txt
for key in compiler flags; do
    grep -q "^$key: ." "$record" || { echo "build-record.txt: no '$key: ...' line" >&2; exit 1; }
done
while read -r _ program files; do
    for file in $files; do
        [[ -f $out/bin/$file ]] || { echo "build-record.txt: ${program%:} runs $file, which is missing" >&2; exit 1; }
    done
done < <(grep '^runs ' "$record")

"$matrix_bench" conform "$out/bin"
