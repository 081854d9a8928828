#!/usr/bin/env bash
# Builds the Perl port: copies the sources into OUTDIR/perl-sources, checks
# that each compiles, and writes the three programs as wrappers that run
# perl on them. FORM, where given, is a folder of forms/ whose files take
# the place of the sources of the same name: another form of the same
# loops, measured against this one (docs/languages/perl.md).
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
perl=/usr/bin/perl
if [[ ! -x $perl ]]; then
    echo "build.sh: $perl is missing (apt-get install perl)" >&2
    exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/perl-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.pl "$here"/*.pm "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/* "$sources"/
for source in "$sources"/*.pl; do "$perl" -c "$source" 2>/dev/null || "$perl" -c "$source"; done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources the interpreter runs.
{
    version=$("$perl" --version)
    echo "compiler: $(grep -m1 . <<<"$version")"
    echo "flags: run: perl with no options, PERL5LIB, PERL5OPT and PERLLIB unset${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    # No PERL5LIB or PERL5OPT changes the run.
    printf '#!/bin/sh\nunset PERL5LIB PERL5OPT PERLLIB\nexec %s %s "$@"\n' "$(quoted "$perl")" \
        "$(quoted "$sources/${program//-/_}.pl")" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: perl-sources/${program//-/_}.pl perl-sources/MatrixRun.pm" >>"$out/build-record.txt"
done
