#!/usr/bin/env bash
# Builds the OCaml port into OUTDIR: gauss-jordan, dense-product,
# dense-addition, native code from ocamlopt. FORM, where given, is a folder
# of forms/ whose files take the place of the sources of the same name:
# another form of the same loops, measured against this one
# (docs/languages/ocaml.md).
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
command -v ocamlopt >/dev/null || { echo "build.sh: ocamlopt not found (apt-get install ocaml-nox)" >&2; exit 1; }

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/ocaml-build
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.ml "$here"/*.mli "$here"/*.c "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/* "$sources"/

# -unsafe drops the bounds checks of the arrays and strings the kernels do
# not already read with unsafe_get; -inline inlines the small row
# functions. ocamlopt without flambda (Debian's) has no -O level, and it
# never fuses a multiply and an add.
flags=(-unsafe -inline 200)
cd "$sources"
ocamlopt "${flags[@]}" -c monotonic_clock.c matrix_run.mli matrix_run.ml
for program in gauss-jordan dense-product dense-addition; do
    ocamlopt "${flags[@]}" -o "$out/$program" monotonic_clock.o matrix_run.cmx "${program//-/_}.ml"
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $(ocamlopt -v | sed -n 1p)"
    echo "flags: ${flags[*]}${form:+; form: $form}"
} >"$out/build-record.txt"
