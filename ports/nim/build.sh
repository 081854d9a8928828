#!/usr/bin/env bash
# Builds the Nim port into OUTDIR: gauss-jordan, dense-product,
# dense-addition.
# Usage: build.sh OUTDIR
# PORT_TARGET=aarch64 cross-compiles for aarch64 Linux instead, through
# aarch64-linux-gnu-gcc (baseline ISA, statically linked so that qemu-user
# runs it without a sysroot).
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
common_flags=(-d:danger --passC:-ffp-contract=off)
case ${PORT_TARGET:-native} in
    native) c_compiler=gcc target_flags=(--passC:-march=native) ;;
    aarch64)
        c_compiler=aarch64-linux-gnu-gcc
        target_flags=(--cpu:arm64 --os:linux --arm64.linux.gcc.exe:"$c_compiler"
            --arm64.linux.gcc.linkerexe:"$c_compiler" --passL:-static)
        ;;
    *)
        echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (native or aarch64)" >&2
        exit 2
        ;;
esac
flags=("${common_flags[@]}" "${target_flags[@]}")
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(nim compile "${flags[@]}" --hints:off --nimcache:"$cache/$program" \
            --out:"$out/$program" "$source_dir/${program//-/_}.nim" 2>&1); then
        echo "build.sh: nim compile of $program failed: $(grep -m1 -i error <<<"$log" || head -n1 <<<"$log")" >&2
        exit 1
    fi
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $(nim --version | head -n1), through $("$c_compiler" --version | head -n1)"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
