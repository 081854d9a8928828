#!/usr/bin/env bash
# Builds the D port with one of two compilers into OUTDIR: gauss-jordan,
# dense-product, dense-addition.
# Usage: build.sh OUTDIR ldc2|gdc
# PORT_TARGET=aarch64 cross-compiles for aarch64 Linux instead, with GDC
# (the compiler argument may then be left out): baseline ISA, statically
# linked so that qemu-user runs it without a sysroot. LDC has no aarch64
# runtime here: Debian ships its druntime and Phobos in each architecture's
# own package, not in a cross package.
set -euo pipefail
target=${PORT_TARGET:-native}
case $target in
    native) (($# == 2)) || { echo "usage: build.sh OUTDIR ldc2|gdc" >&2; exit 2; } ;;
    aarch64) (($# == 1 || $# == 2)) || { echo "usage: build.sh OUTDIR [gdc]" >&2; exit 2; } ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1
compiler_argument=${2:-gdc}

# Release code for this machine's CPU without bounds checks (the form dub's
# release-nobounds build gives), and no fused multiply-add: LLVM and GCC may
# both fuse a*b+c into one rounding where the target has one (GCC does by
# default, on x86-64 with FMA and on every aarch64) unless contraction is off.
case $target:$compiler_argument in
    native:ldc2) compiler=ldc2 package=ldc flags=(-O3 -release -boundscheck=off -mcpu=native --fp-contract=off) ;;
    native:gdc) compiler=gdc package=gdc flags=(-O3 -frelease -fno-bounds-check -march=native -ffp-contract=off) ;;
    aarch64:gdc)
        compiler=aarch64-linux-gnu-gdc package=gdc-aarch64-linux-gnu
        flags=(-O3 -frelease -fno-bounds-check -ffp-contract=off -static)
        ;;
    aarch64:ldc2)
        echo "build.sh: no aarch64 build with ldc2: LDC's aarch64 runtime is not installed, and no Debian cross package has it (use gdc)" >&2
        exit 2
        ;;
    *)
        echo "build.sh: the compiler is ldc2 or gdc, not '$compiler_argument'" >&2
        exit 2
        ;;
esac
command -v "$compiler" >/dev/null || {
    echo "build.sh: $compiler is missing (apt-get install $package)" >&2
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
        *) "$compiler" "${flags[@]}" -o "$out/$program" "${sources[@]}" ;;
    esac
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $("$compiler" --version | head -n1)"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
