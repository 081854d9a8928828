#!/usr/bin/env bash
# Builds the PHP port: copies the sources into OUTDIR/php-sources, checks
# each one's syntax, and writes the three programs as wrappers that run php
# on them. FORM, where given, is a folder of forms/ whose files take the
# place of the sources of the same name: another form of the same loops,
# measured against this one (docs/languages/php.md). PHP_OPTIONS, where
# set, takes the place of the interpreter's options below (to measure the
# port without the JIT, say).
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
php=/usr/bin/php
if [[ ! -x $php ]]; then
    echo "build.sh: $php is missing (apt-get install php-cli)" >&2
    exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
sources=$out/php-sources
rm -rf "$sources"
mkdir "$sources"
cp "$here"/*.php "$sources"/
[[ -z $form ]] || cp "$here/forms/$form"/*.php "$sources"/
for source in "$sources"/*.php; do "$php" -n -l "$source" >/dev/null; done

# -n: no php.ini changes the run; every setting is here. OPcache's tracing
# JIT compiles the hot loops (PHP's own, shipped with it); no memory limit
# but the machine's; a warning, should one arise, goes to standard error.
options="-n -d extension=ffi -d zend_extension=opcache -d opcache.enable_cli=1 -d opcache.jit=tracing"
options+=" -d opcache.jit_buffer_size=64M -d memory_limit=-1 -d display_errors=stderr"
# What matrix-bench reports of this build (docs/languages.md, "The build
# record"), and for each program the sources the interpreter runs.
{
    version=$("$php" -n -v)
    echo "compiler: ${version%%$'\n'*}"
    echo "flags: run: php ${PHP_OPTIONS-$options}${form:+; form: $form}"
} >"$out/build-record.txt"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for program in gauss-jordan dense-product dense-addition; do
    printf '#!/bin/sh\nexec %s %s %s "$@"\n' "$(quoted "$php")" "${PHP_OPTIONS-$options}" \
        "$(quoted "$sources/${program//-/_}.php")" >"$out/$program"
    chmod +x "$out/$program"
    echo "runs $program: php-sources/${program//-/_}.php php-sources/matrix_run.php" >>"$out/build-record.txt"
done
