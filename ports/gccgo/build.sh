#!/usr/bin/env bash
# Builds the Go port's sources (ports/go) with GCC's Go compiler into
# OUTDIR: gauss-jordan, dense-product, dense-addition.
# Usage: build.sh OUTDIR
# PORT_TARGET=aarch64 cross-compiles for aarch64 Linux instead (baseline ISA,
# statically linked so that qemu-user runs it without a sysroot).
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
common_flags=(-O3 -ffp-contract=off)
case ${PORT_TARGET:-native} in
    native) compiler=gccgo target_flags=(-march=native) ;;
    aarch64) compiler=aarch64-linux-gnu-gccgo target_flags=(-static) ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac
flags=("${common_flags[@]}" "${target_flags[@]}")
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
module=$(awk '$1 == "module" { print $2 }' "$go_port/go.mod")
mkdir -p "$objects/$module"
"$compiler" "${flags[@]}" -fgo-pkgpath="$module/matrixrun" -c -o "$objects/$module/matrixrun.o" \
    "$go_port"/matrixrun/*.go
for program in gauss-jordan dense-product dense-addition; do
    "$compiler" "${flags[@]}" -I "$objects" -o "$out/$program" "$go_port/cmd/$program"/*.go "$here/one_thread.go" \
        "$objects/$module/matrixrun.o"
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $("$compiler" --version | head -n1)"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
