#!/usr/bin/env bash
# Builds the Ada port into OUTDIR: gauss-jordan, dense-product,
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
mkdir -p "$1"
out=$(cd "$1" && pwd)

# -gnatp: no run-time checks (the kernels' indices stay in their arrays'
# ranges by construction), the form GNAT's users build fast code with;
# -gnatn inlines across units. GNAT is GCC, which fuses a*b+c into one
# rounding wherever the target has a fused multiply-add unless
# -ffp-contract=off. A static build binds GNAT's own run-time library
# statically too (-bargs -static); without it the link asks for
# libgnat's shared library.
common_flags=(-O3 -gnatp -gnatn -ffp-contract=off -gnat2012)
case ${PORT_TARGET:-native} in
    native) gnatmake=gnatmake target_flags=(-march=native) link_flags=() ;;
    aarch64) gnatmake=aarch64-linux-gnu-gnatmake target_flags=() link_flags=(-bargs -static -largs -static) ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac
flags=("${common_flags[@]}" "${target_flags[@]}")
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(cd "$objects" && "$gnatmake" -q "${flags[@]}" -aI"$source_dir" \
            -o "$out/$program" "${program//-/_}.adb" "${link_flags[@]}" 2>&1); then
        echo "build.sh: $gnatmake of $program failed: $(head -n1 <<<"$log")" >&2
        exit 1
    fi
done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"); GNATMAKE's version line does not name its target, so the
# command is named with it.
flags+=("${link_flags[@]}")
{
    echo "compiler: $("$gnatmake" --version | head -n1) ($gnatmake)"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
