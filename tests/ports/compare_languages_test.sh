#!/usr/bin/env bash
# shellcheck disable=SC2016 # the stand-ins' bodies expand when they run
# ports/compare-languages.sh and tests/ports/conform_port.sh: which builds
# they take for missing, and what compare-languages.sh hands to matrix-bench.
# Nothing real is built or measured: compare-languages.sh runs in a copy of
# the tree whose ports hold their real toolchain files beside stand-in
# build.sh scripts, on a PATH of stand-ins (cmake, matrix-bench and some of
# the toolchains' commands log or do nothing; the others are absent).
#
#   compare_languages_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
# shellcheck source-path=SCRIPTDIR source=../stand_in_scratch.sh
source "$(dirname "${BASH_SOURCE[0]}")/../stand_in_scratch.sh"
said() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }

# The tools the scripts need for themselves, and stand-ins: gcc, cargo (as a
# rustup toolchain earlier on PATH would be), rustc, go, javac, mcs and mono
# are installed; gfortran, java and node are not.
tools=$work/tools
mkdir "$tools"
for tool in bash cat dirname grep mkdir nproc rm sed sort tail tr; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done
standin() { # PATH BODY
    printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$1"
    chmod +x "$1"
}
for command in gcc cargo rustc go javac mcs mono; do standin "$tools/$command" 'exit 0'; done
standin "$tools/cmake" 'echo "cmake $*" >> "$LOG"'

# The tree: the two scripts, each port but Python with its toolchain files
# and a build.sh that makes OUTDIR (Go's fails), and a configured build/
# whose matrix-bench logs its arguments.
tree=$work/tree
mkdir -p "$tree/ports" "$tree/build/bin"
cp "$source_dir/ports/compare-languages.sh" "$source_dir/ports/missing-toolchain.sh" "$tree/ports/"
for port in c fortran rust go java javascript csharp; do
    mkdir "$tree/ports/$port"
    cp "$source_dir/ports/$port"/toolchain* "$tree/ports/$port/"
    standin "$tree/ports/$port/build.sh" 'mkdir -p "$1"'
done
standin "$tree/ports/go/build.sh" 'echo "build.sh: go build of gauss-jordan failed" >&2; exit 1'
: >"$tree/build/CMakeCache.txt"
standin "$tree/build/bin/matrix-bench" 'echo "matrix-bench $*" >> "$LOG"'

compare() { # OPTIONS...
    rm -f "$work/log"
    (cd "$tree" && PATH=$tools LOG=$work/log CARGO=$work/absent/cargo RUSTC=$tools/rustc \
        ports/compare-languages.sh "$@") >"$work/out" 2>&1 || fail "compare-languages.sh $* failed"
}

echo "== the builds skipped, failed and measured; the apt-get line; the C++ build's jobs"
compare
said "compare-languages: c: built in build-ports/c"
said "compare-languages: fortran: skipped, toolchain missing: gfortran (gfortran)"
said "compare-languages: rust: skipped, toolchain missing: $work/absent/cargo (cargo)"
said "compare-languages: go: build failed: build.sh: go build of gauss-jordan failed"
said "compare-languages: java: skipped, toolchain missing: java (default-jdk-headless)"
said "compare-languages: javascript: skipped, toolchain missing: node (nodejs)"
said "compare-languages: csharp: built in build-ports/csharp"
said "compare-languages: cpython: skipped, no port in ports/python yet"
said "compare-languages: not measured, their toolchains missing: fortran rust java javascript; to add them:"
said "apt-get install cargo default-jdk-headless gfortran nodejs"
said "compare-languages: not measured, their builds failed: go"
cmake_line=$(grep '^cmake ' "$work/log")
[[ $cmake_line == "cmake --build build -j$(nproc) --target matrix-bench gauss-jordan dense-product dense-addition" ]] ||
    fail "cmake ran as '$cmake_line', not with -j and the number of CPUs"

echo "== the script's defaults stand unless that same option is given"
builds="-b cpp=build/bin -b c=build-ports/c -b csharp=build-ports/csharp"
cases=( # OPTIONS GIVEN | WHAT MATRIX-BENCH RUN GETS AFTER THE BUILDS
    "| -n 64,128,256,512,1024,2048,4096,8192 --run-limit 2 --max-time 3 --timeout 600"
    "-p dense-product | -n 64,128,256,512,1024,2048,4096,8192 --run-limit 2 --max-time 3 --timeout 600 -p dense-product"
    "-n 16 --max-time 0.2 | --run-limit 2 --timeout 600 -n 16 --max-time 0.2"
    "--sizes=32 --budget=1 --timeout=5 --run-limit=9 | --sizes=32 --budget=1 --timeout=5 --run-limit=9"
    "--sizes 32 --budget 1 --timeout 5 | --run-limit 2 --sizes 32 --budget 1 --timeout 5"
    "-n16 -r 3 | --run-limit 2 --timeout 600 -n16 -r 3"
    "--repetitions=2 -p gauss-jordan | -n 64,128,256,512,1024,2048,4096,8192 --run-limit 2 --timeout 600 --repetitions=2 -p gauss-jordan"
    "-o out --force --timeout 30 | -n 64,128,256,512,1024,2048,4096,8192 --run-limit 2 --max-time 3 -o out --force --timeout 30"
    "--quick | -n 64,256,1024,4096 --run-limit 0.5 --max-time 1 --precision 5 --timeout 600"
    "--quick -p dense-product --precision 2 | -n 64,256,1024,4096 --run-limit 0.5 --max-time 1 --timeout 600 -p dense-product --precision 2"
)
for case in "${cases[@]}"; do
    given=${case%%|*} expected=${case#*| }
    given=${given% }
    # shellcheck disable=SC2086 # the options are words
    compare $given
    ran=$(grep '^matrix-bench ' "$work/log")
    [[ $ran == "matrix-bench run $builds $expected" ]] ||
        fail "options '$given': matrix-bench ran as '$ran', not 'matrix-bench run $builds $expected'"
done

echo "== conform_port.sh skips a port whose build.sh would not find its command"
conform_skips() { # EXPECTED-LINE PORT [ENV...]
    local line=$1 port=$2 status=0
    shift 2
    env "$@" bash "$source_dir/tests/ports/conform_port.sh" /bin/false "$source_dir/ports/$port" \
        >"$work/out" 2>&1 || status=$?
    [[ $status -eq 77 ]] || fail "conform_port.sh $port ended with $status, not 77 (skipped)"
    said "$line"
}
conform_skips "skipped: $work/absent/cargo not installed (apt-get install cargo)" rust \
    PATH="$PATH" CARGO="$work/absent/cargo"
mkdir "$work/bare"
for tool in bash dirname; do ln -s "$(command -v "$tool")" "$work/bare/$tool"; done
conform_skips "skipped: go not installed (apt-get install golang-go)" go PATH="$work/bare"
echo "all cases passed"
