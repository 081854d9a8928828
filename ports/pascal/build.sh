#!/usr/bin/env bash
# Builds the Free Pascal port into OUTDIR: gauss-jordan, dense-product,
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

# -O3 for the newest instruction set FPC knows (AVX2; this machine has it),
# arithmetic in SSE registers (-CfAVX2: single precision stays single, never
# widened on the x87 stack), no range or overflow checks (FPC's default),
# and no FASTMATH optimisation (off unless asked for, -OoFASTMATH).
flags=(-O3 -CpCOREAVX2 -OpCOREAVX2 -CfAVX2 -Xs -v0)
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(fpc "${flags[@]}" -FU"$units" -Fu"$source_dir" -o"$out/$program" \
            "$source_dir/${program//-/_}.pas" 2>&1); then
        echo "build.sh: fpc of $program failed: $(grep -m1 -iE 'error|fatal' <<<"$log" || head -n1 <<<"$log")" >&2
        exit 1
    fi
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: Free Pascal Compiler $(fpc -iW) for $(fpc -iTP)"
    echo "flags: ${flags[*]}"
} >"$out/build-record.txt"
