#!/usr/bin/env bash
# Builds the Crystal port into OUTDIR: gauss-jordan, dense-product,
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

# --release: LLVM's -O3, for this machine's CPU. `--mcpu native` asks
# LLVM 14 for the host's name only, which it does not know for this CPU
# (it falls back to baseline SSE2): the CPU and its AVX-512 extensions are
# taken from GCC's -march=native instead, the C++ build's target. Crystal
# asks for no fast-math flags, and LLVM forms no fused multiply-add without
# them (objdump shows none).
target=$(gcc -march=native -Q --help=target)
cpu=$(awk '$1 == "-march=" { print $2 }' <<<"$target")
features=$(awk '$2 == "[enabled]" && $1 ~ /^-mavx512/ { sub("^-m", "+", $1); printf "%s%s", sep, $1; sep = "," }' \
    <<<"$target")
flags=(--release --mcpu "$cpu" ${features:+--mattr "$features"} --no-debug)
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export CRYSTAL_CACHE_DIR=$cache
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(crystal build "${flags[@]}" -o "$out/$program" "$source_dir/${program//-/_}.cr" 2>&1); then
        echo "build.sh: crystal build of $program failed: $(grep -m1 -i error <<<"$log" || head -n1 <<<"$log")" >&2
        exit 1
    fi
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
version=$(crystal --version)
{
    echo "compiler: $(head -n1 <<<"$version"), $(grep '^LLVM' <<<"$version")"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
