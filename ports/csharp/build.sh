#!/usr/bin/env bash
# Builds the C# port with Mono: build.sh OUTDIR. OUTDIR receives the
# assemblies (in assemblies/) and three wrappers that start them on mono.
set -euo pipefail
if (($# != 1)); then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
mono=$(command -v mono) || { echo "build.sh: mono not found (apt-get install mono-devel)" >&2; exit 1; }

mcs_flags=(-optimize+ -warnaserror+)
mkdir -p "$out/assemblies"
# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the assembly mono runs.
{
    echo "compiler: $(mcs --version), $("$mono" --version | head -n1)"
    echo "flags: mcs ${mcs_flags[*]}; run: mono with no options"
} >"$out/build-record.txt"
for program in gauss-jordan:GaussJordan dense-product:DenseProduct dense-addition:DenseAddition; do
    name=${program%%:*} class=${program#*:}
    mcs "${mcs_flags[@]}" -nologo -out:"$out/assemblies/$name.exe" \
        "$source_dir/$class.cs" "$source_dir/MatrixFile.cs" "$source_dir/TimedRun.cs"
    printf '#!/bin/sh\nexec %q %q "$@"\n' "$mono" "$out/assemblies/$name.exe" >"$out/$name"
    chmod +x "$out/$name"
    echo "runs $name: assemblies/$name.exe" >>"$out/build-record.txt"
done
