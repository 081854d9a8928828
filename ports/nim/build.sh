#!/usr/bin/env bash
# Builds the Nim port into OUTDIR: gauss-jordan, dense-product,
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

# -d:danger: release code without Nim's run-time checks (bounds, overflow,
# ranges), the form Nim's users build fast code with. Nim compiles through
# GCC, which fuses a*b+c into one rounding in its default GNU mode wherever
# the target has a fused multiply-add: -ffp-contract=off stops it.
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(nim compile -d:danger --hints:off --nimcache:"$cache/$program" \
            --passC:-march=native --passC:-ffp-contract=off \
            --out:"$out/$program" "$source_dir/${program//-/_}.nim" 2>&1); then
        echo "build.sh: nim compile of $program failed: $(grep -m1 -i error <<<"$log" || head -n1 <<<"$log")" >&2
        exit 1
    fi
done
