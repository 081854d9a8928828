#!/usr/bin/env bash
# Builds the Python port for one interpreter: copies the sources into OUTDIR,
# compiles them to bytecode, and writes the three programs as wrappers that
# run that interpreter on them.
# Usage: build.sh OUTDIR python3|pypy3
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: build.sh OUTDIR python3|pypy3" >&2
    exit 2
fi
case $2 in
python3 | pypy3) ;;
*) echo "build.sh: the interpreter is python3 or pypy3, not '$2'" >&2; exit 2 ;;
esac
# Debian's interpreter by its absolute path, never one found earlier on PATH.
interpreter=/usr/bin/$2
if [[ ! -x $interpreter ]]; then
    echo "build.sh: $interpreter is missing (apt-get install $2)" >&2
    exit 1
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/python-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.py "$sources"/
# Compiled now, so that no run spends its time writing the bytecode cache.
"$interpreter" -m compileall -q "$sources" >/dev/null

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources the interpreter runs.
{
    echo "compiler: $("$interpreter" --version | tr '\n' ' ')"
    echo "flags: run: $2 -E -s"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    script=$sources/${program//-/_}.py
    # -E -s: no PYTHON* variable and no user site directory changes the run.
    printf '#!/bin/sh\nexec %s -E -s %s "$@"\n' "$(quoted "$interpreter")" "$(quoted "$script")" \
        >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: python-sources/${program//-/_}.py python-sources/matrix_run.py" >>"$out/build-record.txt"
done
