#!/usr/bin/env bash
# Prints the commands that one build of a port needs and that are missing,
# one "COMMAND PACKAGE" line each, COMMAND as the build would run it; prints
# nothing when every one is there.
#
# Usage: ports/missing-toolchain.sh PORT_DIR [BUILD-ARGUMENT]
#
# The commands come from PORT_DIR/toolchain.BUILD-ARGUMENT where the port
# keeps a file per build (python: toolchain.python3, toolchain.pypy3), else
# from PORT_DIR/toolchain. Each line of it reads COMMAND PACKAGE [VARIABLE],
# COMMAND being what the port's build.sh runs, looked for as build.sh looks
# for it: a path (/usr/bin/cargo) must be that executable file, and a name
# (gcc) must be found on PATH. VARIABLE names the environment variable with
# which build.sh runs another command instead (CARGO): where it is set, its
# value is looked for in COMMAND's place. Blank lines and lines starting
# with # are skipped.
#
# compare-languages.sh and tests/ports/conform_port.sh ask this script, so
# that a build is skipped, with the package that adds its command, exactly
# when its build.sh would not find that command.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: missing-toolchain.sh PORT_DIR [BUILD-ARGUMENT]" >&2
    exit 2
fi
port=$1 argument=${2:-}
file=$port/toolchain
[[ -n $argument && -f $port/toolchain.$argument ]] && file=$port/toolchain.$argument
if [[ ! -f $file ]]; then
    echo "missing-toolchain.sh: no toolchain file $file" >&2
    exit 2
fi

while read -r line || [[ -n $line ]]; do
    read -r command package variable rest <<<"$line"
    [[ -z ${command:-} || $command == \#* ]] && continue
    if [[ -z ${package:-} || -n ${rest:-} || ! ${variable:-X} =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]]; then
        echo "missing-toolchain.sh: $file: '$line' is not COMMAND PACKAGE [VARIABLE]" >&2
        exit 2
    fi
    [[ -n $variable && -n ${!variable:-} ]] && command=${!variable}
    if [[ $command == */* ]]; then
        [[ -f $command && -x $command ]] || echo "$command $package"
    else
        command -v "$command" >/dev/null || echo "$command $package"
    fi
done <"$file"
