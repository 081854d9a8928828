#!/usr/bin/env bash
# Builds the Ruby port: copies the sources into OUTDIR/ruby-sources,
# checks the syntax of each, and writes the three programs as wrappers that
# run ruby on them. FORM, where given, is a folder of forms/ whose files
# take the place of the sources of the same name: another form of the same
# loops, measured against this one (docs/languages/ruby.md).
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
ruby=/usr/bin/ruby
if [[ ! -x $ruby ]]; then
    echo "build.sh: $ruby is missing (apt-get install ruby)" >&2
    exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/ruby-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.rb "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.rb "$sources"/
for source in "$sources"/*.rb; do "$ruby" -c "$source" >/dev/null; done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources the interpreter runs.
{
    echo "compiler: $("$ruby" --yjit --version)"
    echo "flags: run: ruby --disable-gems --yjit, RUBYOPT and RUBYLIB unset${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    # No RUBYOPT or RUBYLIB changes the run, and no gem is loaded; YJIT,
    # Ruby's own JIT compiler, compiles the hot loops.
    printf '#!/bin/sh\nunset RUBYOPT RUBYLIB\nexec %s --disable-gems --yjit %s "$@"\n' "$(quoted "$ruby")" \
        "$(quoted "$sources/${program//-/_}.rb")" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: ruby-sources/${program//-/_}.rb ruby-sources/matrix_run.rb ruby-sources/single.rb" \
        >>"$out/build-record.txt"
done
