#!/usr/bin/env bash
# Builds the JavaScript port for Node: build.sh OUTDIR. OUTDIR receives the
# modules (in modules/) and three wrappers that start them on node.
set -euo pipefail
if (($# != 1)); then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
node=$(command -v node) || { echo "build.sh: node not found (apt-get install nodejs)" >&2; exit 1; }

rm -rf "$out/modules"
mkdir -p "$out/modules"
cp "$source_dir"/*.mjs "$out/modules/"
# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the modules node runs.
{
    echo "compiler: node $("$node" --version) (V8 $("$node" -p process.versions.v8))"
    echo "flags: run: node with no options"
} >"$out/build-record.txt"
for name in gauss-jordan dense-product dense-addition; do
    "$node" --check "$out/modules/$name.mjs"
    printf '#!/bin/sh\nexec %q %q "$@"\n' "$node" "$out/modules/$name.mjs" >"$out/$name"
    chmod +x "$out/$name"
    echo "runs $name: modules/$name.mjs modules/matrix-file.mjs modules/timed-run.mjs" >>"$out/build-record.txt"
done
