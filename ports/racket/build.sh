#!/usr/bin/env bash
# Builds the Racket port: copies the sources into OUTDIR/racket-sources,
# compiles them with raco make, and writes the three programs as wrappers
# that run racket on them. FORM, where given, is a folder of forms/ whose
# files take the place of the sources of the same name: another form of
# the same loops, measured against this one (docs/languages/racket.md).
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
# Debian's Racket by its absolute path, never one found earlier on PATH.
racket=/usr/bin/racket
if [[ ! -x $racket || ! -x /usr/bin/raco ]]; then
    echo "build.sh: $racket or /usr/bin/raco is missing (apt-get install racket)" >&2
    exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/racket-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.rkt "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.rkt "$sources"/
# Compiled now (machine code, in compiled/), so that no run compiles.
/usr/bin/raco make "$sources"/*.rkt

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources and the compiled code racket
# loads.
{
    echo "compiler: $("$racket" --version)"
    echo "flags: raco make; run: racket -u${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    # -u: the file, then every argument is the program's (and ignored).
    printf '#!/bin/sh\nexec %s -u %s "$@"\n' "$(quoted "$racket")" "$(quoted "$sources/$program.rkt")" \
        >"$out/$program"
    chmod +x "$out/$program"
    loaded=""
    for module in "$program" matrix-run; do
        loaded+=" racket-sources/$module.rkt racket-sources/compiled/${module}_rkt.zo"
    done
    echo "runs $program:$loaded" >>"$out/build-record.txt"
done
