#!/usr/bin/env bash
# run.sh, the one command from a clone to the first table, on a copy of the
# checkout whose tools are stand-ins: dpkg-query reports the packages named
# in $MISSING as absent, `id -u` prints $USER_ID, and cmake, the package
# installer and matrix-bench only write what they were asked to do into a
# log. Each case checks what run.sh said, did and did not do.
#
#   run_script_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
# shellcheck source-path=SCRIPTDIR source=../stand_in_scratch.sh
source "$(dirname "${BASH_SOURCE[0]}")/../stand_in_scratch.sh"

# The tools run.sh may call: the real ones it needs for itself, stand-ins
# for those that install, build or measure.
tools=$work/tools
mkdir "$tools"
for tool in bash env dirname grep; do ln -s "$(command -v "$tool")" "$tools/$tool"; done
standin() {  # name body
    printf '#!%s\n%s\n' "$(command -v bash)" "$2" > "$tools/$1"
    chmod +x "$tools/$1"
}
standin dpkg-query 'for name in $MISSING; do [[ ${!#} == "$name" ]] && exit 1; done; printf installed'
standin id 'echo "$USER_ID"'
standin apt-get 'echo "apt-get $*" >> "$LOG"'
# cmake's configure step leaves a configured build/ with a matrix-bench
# that logs its arguments, each in <>, and ends with exit status 3.
cat > "$work/matrix-bench" <<STANDIN
#!$(command -v bash)
{ printf matrix-bench; printf ' <%s>' "\$@"; echo; } >> "\$LOG"
exit 3
STANDIN
standin cmake "echo \"cmake \$*\" >> \"\$LOG\"
if [[ \$1 == -S ]]; then
    $(command -v mkdir) -p build/bin && : > build/CMakeCache.txt
    $(command -v cp) '$work/matrix-bench' build/bin/ && $(command -v chmod) +x build/bin/matrix-bench
fi"

# A checkout with the real script and package list, and a stand-in installer.
fresh_checkout() {
    rm -rf "$work/checkout" "$work/log"
    mkdir -p "$work/checkout/.ci"
    cp "$source_dir/run.sh" "$work/checkout/"
    cp "$source_dir/.ci/debian-packages" "$work/checkout/.ci/"
    echo 'echo install-packages >> "$LOG"' > "$work/checkout/.ci/install-packages"
    touch "$work/log"
}

status=0
run() {  # arguments of run.sh; the environment says MISSING and USER_ID
    status=0
    (cd "$work/checkout" && PATH=$tools LOG=$work/log ./run.sh "$@") > "$work/out" 2>&1 || status=$?
}
said() { grep -qF -- "$1" "$work/out" || fail "run.sh did not say '$1'"; }
logged() { [[ $(cat "$work/log") == "$1" ]] || fail "expected the log
$1"; }

echo "== not root, a package missing: names it and the command, installs and builds nothing"
fresh_checkout
MISSING="libfmt-dev gnuplot-nox" USER_ID=1000 run -r 3
[[ $status -ne 0 ]] || fail "run.sh went on without the packages"
said "Missing Debian packages: libfmt-dev gnuplot-nox"
said "sudo apt-get install --no-install-recommends libfmt-dev gnuplot-nox"
logged ""

echo "== root, a package missing: says what it installs, installs, then builds and runs"
fresh_checkout
MISSING="libcli11-dev" USER_ID=0 run -r 3
said "Installing the missing Debian packages: libcli11-dev"
logged "install-packages
cmake -S . -B build
cmake --build build -j
matrix-bench <run> <-r> <3>"

echo "== everything present: configures once, builds, passes every option on, ends as matrix-bench"
fresh_checkout
MISSING="" USER_ID=1000 run -r 10 -o "results dir" --max-time 2
[[ $status -eq 3 ]] || fail "exit status $status, not matrix-bench's 3"
MISSING="" USER_ID=1000 run --help
logged "cmake -S . -B build
cmake --build build -j
matrix-bench <run> <-r> <10> <-o> <results dir> <--max-time> <2>
cmake --build build -j
matrix-bench <run> <--help>"

echo "== not Debian: lists the packages and stops until build/ is configured by hand"
fresh_checkout
rm "$tools/dpkg-query" "$tools/apt-get"
MISSING="" USER_ID=0 run
[[ $status -ne 0 ]] || fail "run.sh went on without knowing the packages"
said "installs packages on Debian only"
said "libboost-math-dev"
logged ""
mkdir -p "$work/checkout/build" && : > "$work/checkout/build/CMakeCache.txt"
mkdir -p "$work/checkout/build/bin" && cp "$tools/id" "$work/checkout/build/bin/matrix-bench"
MISSING="" USER_ID=7 run
[[ $status -eq 0 ]] || fail "run.sh stopped although build/ is configured"
logged "cmake --build build -j"
said "7"
echo "PASS"
