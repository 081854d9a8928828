#!/usr/bin/env bash
# Builds the kernels under every strict-IEEE configuration worth comparing,
# runs the bit-exact kernel tests under each, then benchmarks them all in one
# run and prints GFLOP/s (GB/s for the addition) per kernel and size.
#
#   bench/compare-configurations.sh [work-dir]      (needs g++, clang++, jq)
#
# The configurations take turns over ROUNDS rounds (default 3), so that a slow
# spell of a shared machine does not fall on one of them; in each round a case
# runs REPETITIONS times (default 3) for at least MIN_TIME seconds (default
# 0.2), pinned to one CPU where taskset exists. The table gives the median of
# all rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$root/build-configurations}
min_time=${MIN_TIME:-0.2}
repetitions=${REPETITIONS:-3}
rounds=${ROUNDS:-3}
pin=()
command -v taskset >/dev/null && pin=(taskset -c 1)
mkdir -p "$work"

# name | compiler | optimization | host ISA | vector width | alias hints | array offset | extra flags
configurations=(
  "gcc-O3-512|g++|-O3|ON|512|ON|0|"
  "gcc-O3-256|g++|-O3|ON|256|ON|0|"
  "gcc-O3-512-unroll|g++|-O3|ON|512|ON|0|-funroll-loops"
  "gcc-O3-512-unaligned|g++|-O3|ON|512|ON|16|"
  "gcc-O3-512-no-restrict|g++|-O3|ON|512|OFF|0|"
  "gcc-O2-512|g++|-O2|ON|512|ON|0|"
  "gcc-O3-baseline|g++|-O3|OFF||ON|0|"
  "gcc-O2-baseline|g++|-O2|OFF||ON|0|"
  "clang-O3-512|clang++|-O3|ON|512|ON|0|"
  "clang-O3-256|clang++|-O3|ON|256|ON|0|"
  "clang-O3-512-no-unroll|clang++|-O3|ON|512|ON|0|-fno-unroll-loops"
  "clang-O2-512|clang++|-O2|ON|512|ON|0|"
)

kernel_tests=(elementwise_add_test product_ikj_test gauss_jordan_inverse_test)

for entry in "${configurations[@]}"; do
  IFS='|' read -r name compiler optimization host_isa width alias offset extra <<<"$entry"
  echo "== building $name" >&2
  cmake -S "$root" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMATRIX_BUILD_BENCHMARKS=ON \
    -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS_RELEASE="$optimization -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$extra" -DMATRIX_HOST_ISA="$host_isa" -DMATRIX_VECTOR_WIDTH="$width" \
    -DMATRIX_ALIAS_HINTS="$alias" -DMATRIX_ARRAY_OFFSET="$offset" >/dev/null
  cmake --build "$work/$name" -j"$(nproc)" --target kernel_benchmarks "${kernel_tests[@]}" >/dev/null
  for test in "${kernel_tests[@]}"; do
    "$work/$name/tests/$test" --gtest_brief=1 >/dev/null ||
      { echo "$name: $test failed: this configuration is not exact" >&2; exit 1; }
  done
done

sync; sleep 5  # let the builds' writes settle before measuring
for round in $(seq "$rounds"); do
  for entry in "${configurations[@]}"; do
    name=${entry%%|*}
    echo "== round $round/$rounds: benchmarking $name" >&2
    "${pin[@]}" "$work/$name/bench/kernel_benchmarks" \
      --benchmark_filter='elementwise_add|gauss_jordan|product_ikj' \
      --benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions" \
      --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
      jq -r --arg config "$name" '.benchmarks[] | select(.aggregate_name == "median") |
        [$config, .run_name, (.GFLOP // (.bytes_per_second / 1e9))] | @tsv'
  done
done >"$work/rounds.tsv"

# The median of the rounds for each configuration and case, in the order seen.
awk -F'\t' '{ key = $1 "\t" $2; if (!(key in order)) order[key] = NR; print order[key] "\t" $0 }' \
  "$work/rounds.tsv" | sort -t$'\t' -k1,1n -k4,4g |
  awk -F'\t' '{ key = $2 "\t" $3; values[key, ++count[key]] = $4; if (count[key] == 1) keys[++n] = key }
    END { for (i = 1; i <= n; i++) { k = keys[i]; c = count[k]
            m = c % 2 ? values[k, (c + 1) / 2] : (values[k, c / 2] + values[k, c / 2 + 1]) / 2
            print k "\t" m } }' >"$work/rates.tsv"

# One row per kernel and size, one column per configuration.
awk -F'\t' '
  { name = $2; sub(/^BM_/, "", name); sub(/\/n:/, " n=", name)
    if (!(name in seen)) { seen[name] = 1; rows[++nrows] = name }
    if (!($1 in known)) { known[$1] = 1; cols[++ncols] = $1 }
    rate[name, $1] = $3 }
  END {
    printf "| kernel | unit |"; for (c = 1; c <= ncols; c++) printf " %s |", cols[c]; print ""
    printf "|---|---|"; for (c = 1; c <= ncols; c++) printf "---:|"; print ""
    for (r = 1; r <= nrows; r++) {
      unit = rows[r] ~ /elementwise_add/ ? "GB/s" : "GFLOP/s"
      best = 0; for (c = 1; c <= ncols; c++) if (rate[rows[r], cols[c]] > best) best = rate[rows[r], cols[c]]
      printf "| %s | %s |", rows[r], unit
      for (c = 1; c <= ncols; c++) {
        v = rate[rows[r], cols[c]]
        printf(v == best ? " **%.1f** |" : " %.1f |", v)
      }
      print ""
    }
  }' "$work/rates.tsv" | tee "$work/comparison.md"
echo >&2
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs; table in $work/comparison.md" >&2
