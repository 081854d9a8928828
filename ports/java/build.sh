#!/usr/bin/env bash
# Builds the Java port: build.sh OUTDIR. OUTDIR receives the compiled classes
# and three wrappers that start them on the JVM with its default options.
set -euo pipefail
if (($# != 1)); then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
java=$(command -v java) || { echo "build.sh: java not found (apt-get install default-jdk-headless)" >&2; exit 1; }

javac_flags=(--release 17 -Xlint:all,-serial -Werror)
rm -rf "$out/classes"
javac "${javac_flags[@]}" -d "$out/classes" "$source_dir"/src/*.java

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the classes its JVM loads from here.
{
    echo "compiler: $(javac -version 2>&1), $("$java" -version 2>&1 | tail -n1)"
    echo "flags: javac ${javac_flags[*]}; run: java with no options"
} >"$out/build-record.txt"
for program in gauss-jordan:GaussJordan dense-product:DenseProduct dense-addition:DenseAddition; do
    name=${program%%:*} class=${program#*:}
    printf '#!/bin/sh\nexec %q -cp %q %q "$@"\n' "$java" "$out/classes" "$class" >"$out/$name"
    chmod +x "$out/$name"
    classes=$(cd "$out" && echo classes/"$class".class classes/MatrixFile*.class classes/TimedRun*.class)
    echo "runs $name: $classes" >>"$out/build-record.txt"
done
