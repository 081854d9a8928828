#!/usr/bin/env bash
# Builds the Fortran port into OUTDIR: gauss-jordan, dense-product,
# dense-addition.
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

# -ffp-contract=off: gfortran otherwise fuses a*b+c into one rounding
# wherever the target has a fused multiply-add. The kernels compare reals
# exactly on purpose (a factor of zero, the singularity threshold).
common_flags=(-std=f2018 -O3 -ffp-contract=off -Wall -Wextra -Wno-compare-reals)
case ${PORT_TARGET:-native} in
    native) compiler=gfortran target_flags=(-march=native) ;;
    aarch64) compiler=aarch64-linux-gnu-gfortran target_flags=(-static) ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac

# The module's object and .mod file stay out of OUTDIR.
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
compile() { "$compiler" "${common_flags[@]}" "${target_flags[@]}" -J "$objects" "$@"; }

mkdir -p "$out"
compile -c -o "$objects/matrix_run.o" "$source_dir/matrix_run.f90"
for program in gauss-jordan dense-product dense-addition; do
    compile -o "$out/$program" "$source_dir/${program//-/_}.f90" "$objects/matrix_run.o"
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $("$compiler" --version | head -n1)"
    echo "flags: ${common_flags[*]} ${target_flags[*]}"
} >"$out/build-record.txt"
