#!/usr/bin/env bash
# Builds the Rust port: build.sh OUTDIR leaves gauss-jordan, dense-product and
# dense-addition in OUTDIR. Debian's cargo and rustc (override with CARGO,
# RUSTC), offline, release profile, for this machine's CPU.
set -euo pipefail
if [[ $# -ne 1 ]]; then
    echo "usage: build.sh OUTDIR" >&2
    exit 2
fi
# The commands that the port's toolchain file names.
cargo=${CARGO:-/usr/bin/cargo}
export RUSTC=${RUSTC:-/usr/bin/rustc}
needs() { # COMMAND PACKAGE
    command -v "$1" >/dev/null || { echo "build.sh: $1 is missing (apt-get install $2)" >&2; exit 1; }
}
needs "$cargo" cargo
needs "$RUSTC" rustc

port=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export CARGO_HOME="$scratch/cargo-home" CARGO_TARGET_DIR="$scratch/target"
export RUSTFLAGS="-C target-cpu=native"
if ! log=$("$cargo" build --release --offline --locked --verbose \
        --manifest-path "$port/Cargo.toml" 2>&1); then
    echo "build.sh: cargo build failed: $(grep -m1 '^error' <<<"$log" || head -n1 <<<"$log")" >&2
    exit 1
fi
for program in gauss-jordan dense-product dense-addition; do
    install -m 755 "$CARGO_TARGET_DIR/release/$program" "$out/$program"
done

# What matrix-bench reports of this build (docs/languages.md, "The build
# record"): the code-shaping switches of cargo's rustc command for a program,
# the release profile's and RUSTFLAGS alike.
rustc_switches=$(grep -m1 -- '--crate-name dense_product ' <<<"$log" |
    grep -oE -- '--edition=[^ ]+|-C (opt-level|codegen-units|panic|lto|strip|debuginfo|target-cpu|target-feature|embed-bitcode)=[^ `]+' |
    tr '\n' ' ')
{
    echo "compiler: $("$RUSTC" --version), $("$cargo" --version)"
    echo "flags: ${rustc_switches% }"
} >"$out/build-record.txt"
