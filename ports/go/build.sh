#!/usr/bin/env bash
# Builds the Go port: build.sh OUTDIR leaves gauss-jordan, dense-product and
# dense-addition in OUTDIR. Go has no native-CPU target; its default amd64
# level is used. PORT_TARGET=aarch64 cross-builds static arm64 executables.
set -euo pipefail
if [[ $# -ne 1 ]]; then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
port=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Nothing is fetched and nothing outside the scratch directory is written.
export GOCACHE="$scratch/cache" GOPATH="$scratch/path" GOFLAGS=-mod=readonly GOPROXY=off GOTOOLCHAIN=local
case ${PORT_TARGET:-} in
    "") ;;
    aarch64) export GOARCH=arm64 CGO_ENABLED=0 ;;
    *) echo "build.sh: unknown PORT_TARGET '$PORT_TARGET' (aarch64 or unset)" >&2; exit 1 ;;
esac

cd "$port"
for program in gauss-jordan dense-product dense-addition; do
    if ! log=$(go build -o "$out/$program" "./cmd/$program" 2>&1); then
        echo "build.sh: go build of $program failed: $(printf '%s' "$log" | tr '\n' ' ')" >&2
        exit 1
    fi
done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"): the settings the executable holds, as `go version -m` lists
# them, but those left empty and the source's version-control state.
settings=$(go version -m "$out/dense-product" |
    awk '$1 == "build" && $2 !~ /=$/ && $2 !~ /^vcs/ { print $2 }' | tr '\n' ' ')
{
    echo "compiler: $(go version)"
    echo "flags: ${settings% }"
} >"$out/build-record.txt"
