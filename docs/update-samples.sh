#!/usr/bin/env bash
# Runs the commands whose outputs the README and the pages under docs/ show,
# and writes each output between its marker comments:
#
#   <!-- sample: NAME -->
#   ... replaced by this script ...
#   <!-- /sample -->
#
#   docs/update-samples.sh BUILD_TREE [CLANG_BUILD_TREE]
#
# BUILD_TREE is a built tree of this project (its bin/ holds matrix-bench
# and the programs): it stands for the quick start's build/, and as the
# default compiler's build it stands for build-gcc/ too. CLANG_BUILD_TREE
# holds the programs built by clang++ (build-clang/); without it the
# two-compiler sample and the report page's screenshot are left as they are.
#
# The commands run as the docs show them, from a directory in which build/,
# build-gcc/ and build-clang/ are links to the given trees, so the outputs
# name the paths a reader has (build/bin, build-clang/bin, results/); the
# absolute path of that directory, where a tool prints one, is cut out.
#
# Samples and where they go:
#   quick-start     README.md          build/bin/matrix-bench run
#   two-compilers   README.md          ... run -b gcc=build-gcc/bin -b clang=build-clang/bin
#   portable-build  docs/builds.md     ... run -b default=build/bin -b portable=build-portable/bin
#                                      (build-portable/ is configured and built here)
#   machines-view   docs/reference.md  ... compare of tests/fixtures/compare/node-{a,b}-results.json
#   python-port     docs/conform.md    docs/examples/python-port/dense-addition, the file itself
#   conform-port    docs/conform.md    build/bin/matrix-bench conform docs/examples/python-port -p dense-addition
#   report-page     docs/report-page.png, the page of a two-build run, in headless Chromium
#   compare-languages docs/languages.md ports/compare-languages.sh, its output but the
#                   per-case table (and the cold and warm table of its results.md
#                   in README.md, as compare-languages-brief), the climb of the product's sizes
#                   in docs/languages-climb.png
#
# Figures are only worth showing from a quiet machine: each sample says the
# load average it was made under, and each waits (up to ten minutes) for a
# one-minute load average below QUIET_LOAD (default 1.5). SAMPLE_RUN_OPTIONS (e.g. "-n 64,128")
# is added to every run, for a quick check of this script; the samples then
# name the options they were made with. SAMPLES (e.g. "python-port
# conform-port") makes only the samples named.
set -euo pipefail

[ $# -ge 1 ] || { sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_tree=$(cd "$1" && pwd)
clang_tree=${2:+$(cd "$2" && pwd)}
extra=${SAMPLE_RUN_OPTIONS:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_tree" "$work/build"
ln -s "$build_tree" "$work/build-gcc"
[ -z "$clang_tree" ] || ln -s "$clang_tree" "$work/build-clang"

# The machine, as a sample's first line names it.
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
machine="${cpu_model:-$(uname -m)}, $(getconf _NPROCESSORS_ONLN) logical CPUs, $(. /etc/os-release && echo "$PRETTY_NAME")"
load_average() { cut -d ' ' -f 1-3 /proc/loadavg | sed 's/ /, /g'; }
# Waits, up to ten minutes, until the one-minute load average is below
# QUIET_LOAD (default 1.5), so that a sample's figures come from a quiet
# machine; the sample says the load it was made under either way.
quiet_load=${QUIET_LOAD:-1.5}
wait_until_quiet() {
    local waited=0
    while awk -v limit="$quiet_load" '{ exit !($1 >= limit) }' /proc/loadavg && [ "$waited" -lt 600 ]; do
        [ "$waited" -gt 0 ] || echo "update-samples: waiting for a load average below $quiet_load ($(load_average))" >&2
        sleep 10
        waited=$((waited + 10))
    done
}
compiler_version() { "$1" --version | head -n 1; }

# Runs a command in the work directory; its output goes to $work/out, with
# the work directory's path cut out and without the progress lines ("[2/9]
# gauss-jordan n=512: ..."), which a terminal shows on one line that each
# overwrites; its time in seconds goes to $work/seconds, the load average
# before it to $work/load. Exit status 1 (a case failed) is an output worth
# showing; anything else stops the script.
run_sample() {
    local started status=0
    wait_until_quiet
    load_average > "$work/load"
    started=$(date +%s%N)
    (cd "$work" && "$@") > "$work/raw" || status=$?
    echo $((($(date +%s%N) - started + 500000000) / 1000000000)) > "$work/seconds"
    if [ "$status" -gt 1 ]; then
        cat "$work/raw" >&2
        echo "$* ended with exit status $status" >&2
        exit 1
    fi
    sed "s|$work/||g" "$work/raw" | grep -vE '^\[[0-9]+/[0-9]+\] ' > "$work/out" || true
}

# Writes the file $3 between the markers of sample $2 in the file $1.
write_sample() {
    local page="$source_dir/$1" name=$2 content=$3
    grep -q "^<!-- sample: $name -->\$" "$page" || { echo "$1 has no sample $name" >&2; exit 1; }
    awk -v name="$name" -v content="$content" '
        $0 == "<!-- sample: " name " -->" { print; while ((getline line < content) > 0) print line; skipping = 1; next }
        skipping && $0 == "<!-- /sample -->" { skipping = 0 }
        !skipping { print }' "$page" > "$work/page"
    cat "$work/page" > "$page"
    echo "wrote the sample $name into $1"
}

# Whether the sample $1 is to be made (SAMPLES unset: all of them).
wanted() { [ -z "${SAMPLES:-}" ] || [[ " $SAMPLES " == *" $1 "* ]]; }

fenced() {
    echo '```text'
    cat "$1"
    echo '```'
}

# Writes into page $1 as sample $2 the sentence $3, folded to 76 columns,
# then the last command's output, fenced.
write_described_sample() {
    {
        echo "$3" | fold -s -w 76 | sed 's/ *$//'
        echo
        fenced "$work/out"
    } > "$work/sample"
    write_sample "$1" "$2" "$work/sample"
}

# The quick start's run: what the terminal shows, both streams.
if wanted quick-start; then
run_sample bash -c "build/bin/matrix-bench run $extra 2>&1"
write_described_sample README.md quick-start \
    "On this machine ($machine; load average $(cat "$work/load") beforehand), \`build/bin/matrix-bench run${extra:+ $extra}\` took $(cat "$work/seconds") s and printed:"
fi

# Two compilers, one run: the table and its notes (standard output).
if [ -n "$clang_tree" ] && wanted two-compilers; then
    run_sample bash -c "build/bin/matrix-bench run -b gcc=build-gcc/bin -b clang=build-clang/bin $extra 2>/dev/null"
    gcc_version=$(compiler_version "${CXX_GCC:-g++}")
    clang_version=$(compiler_version "${CXX_CLANG:-clang++}")
    write_described_sample README.md two-compilers \
        "On this machine ($machine; $gcc_version and $clang_version; load average $(cat "$work/load") beforehand), the last command${extra:+, with $extra added,} took $(cat "$work/seconds") s and printed on standard output (the lines on standard error say which CPU the runs went to, as in the quick start):"
fi

# The host's ISA against the portable baseline: the programs built here
# with -DMATRIX_HOST_ISA=OFF, before the load is read for the run.
if wanted portable-build; then
    cmake -S "$source_dir" -B "$work/build-portable" -DMATRIX_HOST_ISA=OFF >/dev/null
    cmake --build "$work/build-portable" -j"$(nproc)" --target gauss-jordan dense-product dense-addition >/dev/null
    run_sample bash -c "build/bin/matrix-bench run -b default=build/bin -b portable=build-portable/bin $extra 2>/dev/null"
    write_described_sample docs/builds.md portable-build \
        "On this machine ($machine; load average $(cat "$work/load") beforehand), the last command${extra:+, with $extra added,} took $(cat "$work/seconds") s and printed:"
fi

# compare of two saved runs from different hosts: fixed files, fixed output.
if wanted machines-view; then
cp "$source_dir"/tests/fixtures/compare/node-{a,b}-results.json "$work/"
run_sample bash -c "build/bin/matrix-bench compare node-a-results.json node-b-results.json"
{
    echo '```text'
    echo '$ build/bin/matrix-bench compare node-a-results.json node-b-results.json'
    cat "$work/out"
    echo '```'
} > "$work/sample"
write_sample docs/reference.md machines-view "$work/sample"
fi

# The example port, and what conform prints of it (both streams).
if wanted python-port; then
    { echo '```python'; cat "$source_dir/docs/examples/python-port/dense-addition"; echo '```'; } > "$work/sample"
    write_sample docs/conform.md python-port "$work/sample"
fi
if wanted conform-port; then
    ln -sfn "$source_dir/docs" "$work/docs"
    run_sample bash -c "build/bin/matrix-bench conform docs/examples/python-port -p dense-addition 2>&1"
    write_described_sample docs/conform.md conform-port \
        "On this machine ($machine; load average $(cat "$work/load") before the command), it took $(cat "$work/seconds") s and printed:"
fi

# Every port against the C++ build: both streams, the build tree standing
# for build/ and the ports built afresh under the work directory.
if wanted compare-languages; then
    wait_until_quiet
    load=$(load_average)
    start=$(date +%s)
    (cd "$source_dir" && BUILD_DIR="$build_tree" PORTS_BUILD_DIR="$work/build-ports" \
        ports/compare-languages.sh $extra) > "$work/raw" 2>&1 || [ $? -eq 1 ]
    echo "$load" > "$work/load"
    echo $(($(date +%s) - start)) > "$work/seconds"
    # The per-case table (hundreds of rows) stays in results.md: the sample
    # keeps what the script said, the verdicts' line, the builds the ladder
    # left out and the table of cold and warm figures.
    sed -e "s|$build_tree|build|g" -e "s|$work/||g" -e '/^\[[0-9]*\/[0-9]*\]/d' "$work/raw" |
        awk '/^\| program/ { in_cases = 1 } in_cases && !/^\|/ { in_cases = 0 } !in_cases' \
        > "$work/out"
    write_described_sample docs/languages.md compare-languages \
        "On this machine ($machine; load average $(cat "$work/load") beforehand), \`ports/compare-languages.sh${extra:+ $extra}\` took $(cat "$work/seconds") s and printed (the table of every case, hundreds of rows, left out here: it is in results.md):"
    results=$(sed -n 's|^Results written to \(.*[^/]\)/*$|\1|p' "$work/raw" | tail -n 1)
    [[ -z $results || $results == /* ]] || results=$source_dir/$results
    # The climb of the product's sizes, as the results directory has it.
    [[ -n $results && -f $results/climb-dense-product.png ]] &&
        cp "$results/climb-dense-product.png" "$source_dir/docs/languages-climb.png"
    {
        echo "On this machine ($machine; load average $(cat "$work/load") beforehand; $(cat "$work/seconds") s):" |
            fold -s -w 76 | sed 's/ *$//'
        echo
        # The table alone, as results.md has it, with the warm figures'
        # intervals: docs/languages.md has the terminal's, with its notes.
        [[ -n $results && -f $results/results.md ]] &&
            awk '/^## Cold and warm/ { section = 1 } section && /^\| build/ { on = 1 }
                 on && /^$/ { exit } on' "$results/results.md" > "$work/brief"
        fenced "$work/brief"
    } > "$work/sample"
    write_sample README.md compare-languages-brief "$work/sample"
fi

# The report page of a two-build run, as a browser shows it.
if [ -n "$clang_tree" ] && wanted report-page; then
    if [ -x /usr/bin/chromium ]; then
        run_sample bash -c "build/bin/matrix-bench run -n 64,128,256 -b gcc=build/bin -b clang=build-clang/bin -o results-page 2>/dev/null"
        sed -i "s|$work/||g" "$work/results-page/report.html"
        mkdir "$work/profile"
        /usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            --user-data-dir="$work/profile" --hide-scrollbars --window-size=1280,2800 \
            --screenshot="$source_dir/docs/report-page.png" "file://$work/results-page/report.html" 2>/dev/null
        echo "wrote docs/report-page.png"
    else
        echo "no /usr/bin/chromium: docs/report-page.png is left as it is (apt-get install chromium)"
    fi
fi
