#!/usr/bin/env bash
# Builds the C port into OUTDIR: gauss-jordan, dense-product, dense-addition.
# Usage: build.sh OUTDIR
# PORT_TARGET=aarch64 cross-compiles for aarch64 Linux instead (baseline ISA,
# statically linked so that qemu-user runs it without a sysroot).
set -euo pipefail
if (($# != 1)); then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1

# -ffp-contract=off: in its GNU modes (-std=gnu17, its default) GCC fuses
# a*b+c into one rounding wherever the target has a fused multiply-add; in
# ISO mode, -std=c17 as here, it already does not, and the flag keeps the
# build right whichever mode it is compiled in. The native flags are the
# C++ build's.
common_flags=(-std=c17 -O3 -ffp-contract=off -Wall -Wextra)
case ${PORT_TARGET:-native} in
    native) compiler=gcc target_flags=(-march=native -mprefer-vector-width=512) ;;
    aarch64) compiler=aarch64-linux-gnu-gcc target_flags=(-static) ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac

mkdir -p "$out"
build() { # EXECUTABLE SOURCE
    "$compiler" "${common_flags[@]}" "${target_flags[@]}" -o "$out/$1" \
        "$source_dir/$2" "$source_dir/matrix_run.c" -lm
}
build gauss-jordan gauss_jordan.c
build dense-product dense_product.c
build dense-addition dense_addition.c

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $("$compiler" --version | head -n1)"
    echo "flags: ${common_flags[*]} ${target_flags[*]} -lm"
} >"$out/build-record.txt"
