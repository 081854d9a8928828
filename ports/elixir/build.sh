#!/usr/bin/env bash
# Builds the Elixir port: compiles the modules with elixirc into
# OUTDIR/ebin, and writes the three programs as wrappers that start elixir
# on them. FORM, where given, is a folder of forms/ whose files take the
# place of the sources of the same name: another form of the same loops,
# measured against this one (docs/languages/elixir.md).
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
for command in elixir elixirc; do
    command -v "$command" >/dev/null || { echo "build.sh: $command not found (apt-get install elixir)" >&2; exit 1; }
done
elixir=$(command -v elixir)

mkdir -p "$1"
out=$(cd "$1" && pwd)
rm -rf "$out/ebin" "$out/elixir-sources"
mkdir "$out/ebin" "$out/elixir-sources"
cp "$here"/*.ex "$out/elixir-sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.ex "$out/elixir-sources"/
elixirc --warnings-as-errors -o "$out/ebin" "$out/elixir-sources"/*.ex

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the modules it loads from ebin.
version=$("$elixir" --version)
{
    echo "compiler: $(grep -m1 '^Elixir' <<<"$version"), $(head -n1 <<<"$version")"
    echo "flags: elixirc --warnings-as-errors; run: elixir --erl -noinput," \
        "ERL_FLAGS, ERL_AFLAGS, ERL_ZFLAGS and ELIXIR_ERL_OPTIONS unset${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    module=$(sed -E 's/(^|-)(.)/\U\2/g' <<<"$program")
    # --: every argument is the program's (and ignored). ERL_FLAGS,
    # ERL_AFLAGS and ELIXIR_ERL_OPTIONS change no run.
    printf '#!/bin/sh\nunset ERL_FLAGS ERL_AFLAGS ERL_ZFLAGS ELIXIR_ERL_OPTIONS\nexec %s --erl -noinput -pa %s -e %s -- "$@"\n' \
        "$(quoted "$elixir")" "$(quoted "$out/ebin")" "'$module.main()'" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: ebin/Elixir.$module.beam ebin/Elixir.MatrixRun.beam ebin/Elixir.Single.beam" \
        >>"$out/build-record.txt"
done
