#!/usr/bin/env bash
# Builds the Common Lisp port with SBCL into OUTDIR: one executable,
# lisp-programs, with every program compiled into it, and gauss-jordan,
# dense-product and dense-addition as links to it (it runs the program its
# name names). FORM, where given, is a folder of forms/ whose files take
# the place of the sources of the same name: another form of the same
# loops, measured against this one (docs/languages/lisp.md).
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
command -v sbcl >/dev/null || { echo "build.sh: sbcl not found (apt-get install sbcl)" >&2; exit 1; }

mkdir -p "$1"
out=$(cd "$1" && pwd)
arguments=(--output "$out/lisp-programs")
[[ -z $form ]] || arguments+=(--form "$here/forms/$form")
# --non-interactive: a compilation failure ends the build instead of
# entering the debugger; --no-userinit: no ~/.sbclrc changes the build.
# --dynamic-space-size, saved with the runtime's options: SBCL's default
# heap of 1 GiB cannot hold the addition's three arrays at n = 8192 (768 MiB)
# beside the input being read; 4 GiB holds every program to n = 10000 and
# stays within the address space matrix-bench allows a run on a small machine.
sbcl --dynamic-space-size 4GB --noinform --non-interactive --no-sysinit --no-userinit --load "$here/build.lisp" "${arguments[@]}" \
    >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }
rm "$out/build.log"
for program in gauss-jordan dense-product dense-addition; do
    ln -sf lisp-programs "$out/$program"
done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"). The kernels declare their own optimisation qualities.
{
    echo "compiler: $(sbcl --version)"
    echo "flags: compile-file, kernels (optimize (speed 3) (safety 0) (debug 0));" \
        "sbcl --dynamic-space-size 4GB; save-lisp-and-die :executable t :save-runtime-options t${form:+; form: $form}"
} >"$out/build-record.txt"
