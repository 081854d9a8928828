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

mkdir -p "$out/assemblies"
for program in gauss-jordan:GaussJordan dense-product:DenseProduct dense-addition:DenseAddition; do
    name=${program%%:*} class=${program#*:}
    mcs -optimize+ -warnaserror+ -nologo -out:"$out/assemblies/$name.exe" \
        "$source_dir/$class.cs" "$source_dir/MatrixFile.cs" "$source_dir/TimedRun.cs"
    printf '#!/bin/sh\nexec %q %q "$@"\n' "$mono" "$out/assemblies/$name.exe" >"$out/$name"
    chmod +x "$out/$name"
done
