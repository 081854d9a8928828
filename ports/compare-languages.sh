#!/usr/bin/env bash
# Compares every language's port with the C++ programs in one matrix-bench run.
#
# Usage: ports/compare-languages.sh [MATRIX-BENCH-RUN-OPTIONS...]
#
# 1. Builds the C++ programs and matrix-bench in build/ (configuring it first
#    where it is not configured yet).
# 2. Builds each port whose toolchain is installed into build-ports/<name>,
#    says which builds are missing and prints the apt-get line that adds
#    their toolchains.
# 3. Measures them all against the C++ build (the baseline) in one
#    `matrix-bench run`, which prints the table and writes its results
#    directory under results/ (results/latest links it), the report page
#    among them.
#
# Options given go to `matrix-bench run`, after this script's own defaults:
# a ladder of sizes, each build climbing from n = 64 until its next run
# would take longer than 2 s: -n 64,128,256,512,1024,2048,4096,8192
# --run-limit 2 --max-time 3 --timeout 600. A default stands unless that
# same option is given (-n or --sizes; --run-limit; --max-time or --budget;
# --timeout), so `-p dense-product` still climbs the whole ladder. With -r
# (--repetitions), which asks for a count of runs and no time limit,
# --max-time is not added.
#
# --quick (this script's own, not passed on) answers sooner: fewer sizes and
# runs, and a stated precision: -n 64,256,1024,4096 --run-limit 0.5
# --max-time 1 --precision 5, each again unless given.
#
# Environment: BUILD_DIR (default build), PORTS_BUILD_DIR (default build-ports).
set -euo pipefail

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
    sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"
    exit 0
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build_dir=${BUILD_DIR:-build}
ports_build_dir=${PORTS_BUILD_DIR:-build-ports}

# Every build: its name, its folder under ports/, and the arguments its
# build.sh takes after OUTDIR. The order is the table's.
builds=(
    "c c"
    "fortran fortran"
    "rust rust"
    "go go"
    "java java"
    "javascript javascript"
    "csharp csharp"
    "cpython python python3"
    "pypy python pypy3"
    "ldc d ldc2"
    "gdc d gdc"
    "nim nim"
    "ada ada"
    "fpc pascal"
    "crystal crystal"
    "gccgo gccgo"
    "luajit luajit"
    "ruby ruby"
    "ocaml ocaml"
    "lisp lisp"
    "haskell haskell"
    "perl perl"
    "php php"
    "racket racket"
    "erlang erlang"
    "elixir elixir"
)

# The ladder's limit keeps each build to the sizes it finishes within 2 s a
# run, so that a slow runtime (CPython stops near n = 128) takes no longer
# than a fast one. Each build spends its own measured time per case
# (--max-time): a far slower build makes fewer runs, one per occasion and at
# least three (run's own floor), and no build is cut off before the
# --timeout of one run.
options=("$@")
# Whether the options given hold one of the options named: as a word of its
# own, a long option joined to its value (--sizes=64) or a short option
# joined to its value (-n64).
given() { # OPTION...
    local word name
    for word in "${options[@]}"; do
        for name in "$@"; do
            case $name in
                --*) [[ $word == "$name" || $word == "$name="* ]] && return 0 ;;
                -?) [[ $word == "$name"* ]] && return 0 ;;
            esac
        done
    done
    return 1
}
quick=false
rest=()
for word in "${options[@]}"; do
    if [[ $word == --quick ]]; then quick=true; else rest+=("$word"); fi
done
options=("${rest[@]}")
defaults=()
if $quick; then
    given -n --sizes || defaults+=(-n "64,256,1024,4096")
    given --run-limit || defaults+=(--run-limit 0.5)
    given --max-time --budget -r --repetitions || defaults+=(--max-time 1)
    given --precision || defaults+=(--precision 5)
else
    given -n --sizes || defaults+=(-n "64,128,256,512,1024,2048,4096,8192")
    given --run-limit || defaults+=(--run-limit 2)
    given --max-time --budget -r --repetitions || defaults+=(--max-time 3)
fi
given --timeout || defaults+=(--timeout 600)
options=("${defaults[@]}" "${options[@]}")

say() { printf 'compare-languages: %s\n' "$*" >&2; }

say "building the C++ programs and matrix-bench in $build_dir"
[[ -f $build_dir/CMakeCache.txt ]] || cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target matrix-bench gauss-jordan dense-product dense-addition \
    >/dev/null

measured=(-b "cpp=$build_dir/bin")
missing_builds=()
missing_packages=()
failed_builds=()

for build in "${builds[@]}"; do
    read -r name language arguments <<<"$build"
    folder=ports/$language
    if [[ ! -f $folder/build.sh || ! -f $folder/toolchain ]]; then
        say "$name: skipped, no port in $folder yet"
        continue
    fi
    # The commands missing, as the build's build.sh would run them.
    # shellcheck disable=SC2086 # the build arguments are words
    missing=$(bash ports/missing-toolchain.sh "$folder" $arguments)
    if [[ -n $missing ]]; then
        named=()
        while read -r command package; do
            named+=("$command ($package)")
            missing_packages+=("$package")
        done <<<"$missing"
        say "$name: skipped, toolchain missing: $(printf '%s, ' "${named[@]}" | sed 's/, $//')"
        missing_builds+=("$name")
        continue
    fi
    out=$ports_build_dir/$name
    rm -rf "$out"
    # shellcheck disable=SC2086 # the build arguments are words
    if error=$(bash "$folder/build.sh" "$out" $arguments 2>&1 >/dev/null); then
        say "$name: built in $out"
        measured+=(-b "$name=$out")
    else
        say "$name: build failed: $(tail -n 1 <<<"$error")"
        failed_builds+=("$name")
    fi
done

if [[ ${#missing_builds[@]} -gt 0 ]]; then
    say "not measured, their toolchains missing: ${missing_builds[*]}; to add them:"
    printf 'apt-get install %s\n' "$(printf '%s\n' "${missing_packages[@]}" | sort -u | tr '\n' ' ' | sed 's/ $//')" >&2
fi
[[ ${#failed_builds[@]} -gt 0 ]] && say "not measured, their builds failed: ${failed_builds[*]}"
if [[ ${#measured[@]} -eq 2 ]]; then
    say "no port was built: nothing to compare with the C++ build"
    exit 1
fi

say "measuring: $build_dir/bin/matrix-bench run ${measured[*]} ${options[*]}"
exec "$build_dir/bin/matrix-bench" run "${measured[@]}" "${options[@]}"
