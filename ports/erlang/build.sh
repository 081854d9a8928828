#!/usr/bin/env bash
# Builds the Erlang port: compiles the modules with erlc into OUTDIR/ebin,
# and writes the three programs as wrappers that start erl on them. FORM,
# where given, is a folder of forms/ whose files take the place of the
# sources of the same name: another form of the same loops, measured
# against this one (docs/languages/erlang.md).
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
for command in erl erlc; do
    command -v "$command" >/dev/null || { echo "build.sh: $command not found (apt-get install erlang-base)" >&2; exit 1; }
done
erl=$(command -v erl)

mkdir -p "$1"
out=$(cd "$1" && pwd)
rm -rf "$out/ebin" "$out/erlang-sources"
mkdir "$out/ebin" "$out/erlang-sources"
cp "$here"/*.erl "$out/erlang-sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.erl "$out/erlang-sources"/
erlc -Werror -o "$out/ebin" "$out/erlang-sources"/*.erl

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the modules erl loads from ebin.
{
    echo "compiler: $("$erl" -noshell -eval 'io:put_chars(erlang:system_info(system_version)), halt().')"
    echo "flags: erlc -Werror; run: erl -noinput, ERL_FLAGS, ERL_AFLAGS and ERL_ZFLAGS unset${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    # -noinput: no shell; -extra: every argument is the program's (and
    # ignored). ERL_FLAGS and ERL_AFLAGS change no run.
    printf '#!/bin/sh\nunset ERL_FLAGS ERL_AFLAGS ERL_ZFLAGS\nexec %s -noinput -pa %s -run %s main -extra "$@"\n' \
        "$(quoted "$erl")" "$(quoted "$out/ebin")" "${program//-/_}" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: ebin/${program//-/_}.beam ebin/matrix_run.beam ebin/single.beam" >>"$out/build-record.txt"
done
