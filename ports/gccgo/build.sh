#!/usr/bin/env bash
# Builds the Go port's sources (ports/go) with GCC's Go compiler into
# OUTDIR: gauss-jordan, dense-product, dense-addition.
# Usage: build.sh OUTDIR
set -euo pipefail
if (($# != 1)); then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
go_port=$(cd "$here/../go" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

# gccgo is GCC: -O3 for this machine's CPU, and -ffp-contract=off, as GCC
# otherwise fuses a*b+c into one rounding wherever the target has a fused
# multiply-add (the sources' float32 conversions forbid it too, as the Go
# language defines them). The package is compiled once, under the import
# path its programs name, and linked into each of them.
flags=(-O3 -march=native -ffp-contract=off)
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
module=$(awk '$1 == "module" { print $2 }' "$go_port/go.mod")
mkdir -p "$objects/$module"
gccgo "${flags[@]}" -fgo-pkgpath="$module/matrixrun" -c -o "$objects/$module/matrixrun.o" \
    "$go_port"/matrixrun/*.go
for program in gauss-jordan dense-product dense-addition; do
    gccgo "${flags[@]}" -I "$objects" -o "$out/$program" "$go_port/cmd/$program"/*.go "$here/one_thread.go" \
        "$objects/$module/matrixrun.o"
done
