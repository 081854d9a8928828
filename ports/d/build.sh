#!/usr/bin/env bash
# Builds the D port with one of two compilers into OUTDIR: gauss-jordan,
# dense-product, dense-addition.
# Usage: build.sh OUTDIR ldc2|gdc
set -euo pipefail
if (($# != 2)); then
    echo "usage: build.sh OUTDIR ldc2|gdc" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1

# Release code for this machine's CPU without bounds checks (the form dub's
# release-nobounds build gives), and no fused multiply-add: LLVM and GCC may
# both fuse a*b+c into one rounding where the target has one (GCC does by
# default) unless contraction is off.
case $2 in
    ldc2) compiler=ldc2 flags=(-O3 -release -boundscheck=off -mcpu=native --fp-contract=off) ;;
    gdc) compiler=gdc flags=(-O3 -frelease -fno-bounds-check -march=native -ffp-contract=off) ;;
    *)
        echo "build.sh: the compiler is ldc2 or gdc, not '$2'" >&2
        exit 2
        ;;
esac
command -v "$compiler" >/dev/null || {
    echo "build.sh: $compiler is missing (apt-get install ${compiler%2})" >&2
    exit 1
}

# Objects stay out of OUTDIR.
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
mkdir -p "$out"
for program in gauss-jordan dense-product dense-addition; do
    sources=("$source_dir/${program//-/_}.d" "$source_dir/matrix_run.d")
    case $compiler in
        ldc2) ldc2 "${flags[@]}" -od="$objects/$program" -of="$out/$program" "${sources[@]}" ;;
        gdc) gdc "${flags[@]}" -o "$out/$program" "${sources[@]}" ;;
    esac
done
