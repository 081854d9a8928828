#!/usr/bin/env bash
# Whole-process figures for the programs: wall time side by side with the
# straightforward versions (hyperfine), then kernel time, wall time and peak
# resident memory of each program (matrix-bench run).
#
#   bench/whole-runs.sh [build-dir]      (needs hyperfine)
#
# The build directory is configured with -DMATRIX_BUILD_BENCHMARKS=ON, which
# builds the straightforward versions.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

side_by_side() {  # program n
  local dir="$scratch/$1-$2"
  mkdir -p "$dir"
  "$build/bin/matrix-bench" generate -p "$1" -n "$2" -d "$dir"
  echo "== $1, n = $2: this build beside the straightforward version"
  (cd "$dir" && hyperfine -N -w 1 -r "$runs" --export-markdown "$scratch/table.md" \
    "$build/bin/$1" "$build/bench/straightforward/$1" >/dev/null 2>&1)
  cat "$scratch/table.md"
  echo
}

side_by_side dense-addition 8192
side_by_side dense-product 1024

echo "== kernel time, wall time and peak memory"
"$build/bin/matrix-bench" run -r "$runs" -n 1024 -o "$scratch/results-1024" 2>/dev/null | head -n -2
"$build/bin/matrix-bench" run -r "$runs" -n 8192 -p dense-addition -o "$scratch/results-8192" 2>/dev/null |
  sed -n 3p
