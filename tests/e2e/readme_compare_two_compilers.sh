#!/usr/bin/env bash
# Follows the README's "Compare two compilers" as a newcomer would: runs the
# commands of its marked block as written, in a directory that looks like a
# fresh checkout whose quick start has been done, and checks the table they
# print against the README's sample and its explanation of the columns.
# Where clang++ is missing, g++ stands in for it.
#
#   readme_compare_two_compilers.sh SOURCE_DIR BUILD_TREE
#
# BUILD_TREE is a built tree of this project; it stands for the quick
# start's build/ (the commands take matrix-bench from build/bin).
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_tree=$(cd "$2" && pwd)
readme="$source_dir/README.md"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The fenced block after the marker comment.
commands=$(awk '/<!-- compare-two-compilers/ { marked = 1; next }
                marked && /^```sh$/ { inside = 1; next }
                inside && /^```$/ { exit }
                inside { print }' "$readme")
[ -n "$commands" ] || fail "README.md has no fenced sh block after <!-- compare-two-compilers"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The checkout: the sources' top-level entries linked in, but not what runs
# leave there (build trees, results), which the commands would write into;
# build/ is the given tree.
for entry in "$source_dir"/*; do
    name=$(basename "$entry")
    case "$name" in build* | results* | example) continue ;; esac
    ln -s "$entry" "$work/$name"
done
ln -s "$build_tree" "$work/build"

if ! command -v clang++ >/dev/null; then
    mkdir "$work/stand-ins"
    printf '#!/bin/sh\nexec g++ "$@"\n' > "$work/stand-ins/clang++"
    chmod +x "$work/stand-ins/clang++"
    export PATH="$work/stand-ins:$PATH"
    echo "clang++ is missing: g++ stands in for it"
fi

echo "Running, in $work:"
echo "$commands"
status=0
(cd "$work" && bash -euo pipefail -c "$commands") > "$work/out" 2> "$work/err" || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 30 "$work/err" >&2
    cat "$work/out" >&2
    fail "the commands ended with exit status $status"
fi

table=$(grep '^| ' "$work/out" || true)
echo "$table"

# Both builds, every case, the same bits as the loops.
rows=$(grep -cE '^\| (gauss-jordan|dense-product|dense-addition) +\| [0-9]+ +\| (gcc|clang) +\|' <<< "$table" || true)
[ "$rows" -eq 18 ] || fail "expected 18 rows (9 cases, 2 builds), found $rows"
inexact=$(grep -E '^\| (gauss-jordan|dense-product|dense-addition) ' <<< "$table" | grep -vcE '\| exact +\|' || true)
[ "$inexact" -eq 0 ] || fail "$inexact rows are not exact"

# The header is the one the README shows, and every column is explained.
squeeze() { tr -s ' '; }
printed_header=$(head -n 1 <<< "$table" | squeeze)
sample_header=$(awk '/^### 3\. Reading the table/ { section = 1 }
                     section && /^\| program / { print; exit }' "$readme" | squeeze)
[ "$printed_header" = "$sample_header" ] ||
    fail "the README's sample table has the header
  $sample_header
but the commands print
  $printed_header
Refresh the sample in README.md."
# The section is read once: grep -q in a pipe can end before its writer,
# whose SIGPIPE would then fail the pipe under pipefail.
reading=$(awk '/^### 3\. Reading the table/ { section = 1 } /^### 4\./ { section = 0 } section' "$readme")
IFS='|' read -ra columns <<< "$printed_header"
for column in "${columns[@]}"; do
    column=$(sed 's/^ *//; s/ *$//' <<< "$column")
    [ -n "$column" ] || continue
    grep -qF "\`$column\`" <<< "$reading" || fail "column '$column' is not explained under 'Reading the table'"
done
echo "PASS"
