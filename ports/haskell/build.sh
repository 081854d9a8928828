#!/usr/bin/env bash
# Builds the Haskell port with GHC into OUTDIR: gauss-jordan, dense-product,
# dense-addition. FORM, where given, is a folder of forms/ whose files take
# the place of the sources of the same name: another form of the same
# loops, measured against this one (docs/languages/haskell.md).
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
command -v ghc >/dev/null || { echo "build.sh: ghc not found (apt-get install ghc)" >&2; exit 1; }

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/haskell-build
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.hs "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.hs "$sources"/

# -O2 with GHC's native code generator, which has no fused multiply-add;
# nothing loosens IEEE arithmetic (GHC has no fast-math flag).
# -rtsopts=ignoreAll: the runtime takes no options from the command line
# (+RTS included) nor from GHCRTS, so that every argument is the program's
# (and ignored).
cd "$sources"
for program in gauss-jordan dense-product dense-addition; do
    module=$(sed -E 's/(^|-)(.)/\U\2/g' <<<"$program")
    ghc -O2 -rtsopts=ignoreAll -v0 -outputdir "$sources/$program" -o "$out/$program" "$module.hs"
done

# What matrix-bench reports of this build (docs/languages.md, "The build record").
{
    echo "compiler: $(ghc --version)"
    echo "flags: -O2 -rtsopts=ignoreAll${form:+; form: $form}"
} >"$out/build-record.txt"
