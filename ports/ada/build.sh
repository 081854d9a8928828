#!/usr/bin/env bash
# Builds the Ada port into OUTDIR: gauss-jordan, dense-product,
# dense-addition.
# Usage: build.sh OUTDIR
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
# -ffp-contract=off.
flags=(-O3 -gnatp -gnatn -march=native -ffp-contract=off -gnat2012)
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(cd "$objects" && gnatmake -q "${flags[@]}" -aI"$source_dir" \
            -o "$out/$program" "${program//-/_}.adb" 2>&1); then
        echo "build.sh: gnatmake of $program failed: $(head -n1 <<<"$log")" >&2
        exit 1
    fi
done
