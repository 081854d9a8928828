#!/usr/bin/env bash
# Builds the LuaJIT port: copies the sources into OUTDIR/luajit-sources,
# checks that each compiles, and writes the three programs as wrappers that
# run luajit on them. FORM, where given, is a folder of forms/ whose files
# take the place of the sources of the same name: another form of the same
# loops, measured against this one (docs/languages/luajit.md).
# Usage: build.sh OUTDIR [FORM]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: build.sh OUTDIR [FORM]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
form=${2:-}
if [[ -n $form && ! -d $here/forms/$form ]]; then
    echo "build.sh: no form '$form' in $here/forms" >&2
    exit 2
fi
# Debian's interpreter by its absolute path, never one found earlier on PATH.
luajit=/usr/bin/luajit
if [[ ! -x $luajit ]]; then
    echo "build.sh: $luajit is missing (apt-get install luajit)" >&2
    exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/luajit-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.lua "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.lua "$sources"/
for source in "$sources"/*.lua; do "$luajit" -b "$source" /dev/null; done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources the interpreter runs.
{
    echo "compiler: $("$luajit" -v | sed 's/ -- .*//')"
    echo "flags: run: luajit with no options, LUA_PATH=luajit-sources/?.lua${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    # LUA_PATH set: the modules are these sources, whatever the caller's is.
    printf '#!/bin/sh\nLUA_PATH=%s exec %s %s "$@"\n' "$(quoted "$sources/?.lua")" "$(quoted "$luajit")" \
        "$(quoted "$sources/${program//-/_}.lua")" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: luajit-sources/${program//-/_}.lua luajit-sources/matrix_run.lua" >>"$out/build-record.txt"
done
