#!/usr/bin/env bash
# matrix-bench's wall ms beside a minimal C launcher's (fork-exec-wait.c):
# the same program, inputs and CPU, alternating, three rounds each:
# dense-product n = 512, dense-addition n = 256, and dense-addition n = 64
# measured by matrix-bench in one run beside n = 2048 (so while it holds
# the large case's matrices) and by the minimal launcher alone.
#
#   bench/launch-overhead.sh [build-dir]
#
# CPU=N picks the CPU (default: the last one), RUNS the runs per measurement
# (default 30), ROUNDS the alternations (default 3). matrix-bench and the
# minimal launcher both run pinned to that CPU, their programs too.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cpu=${CPU:-$(($(nproc) - 1))}
runs=${RUNS:-30}
rounds=${ROUNDS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cc -O2 -o "$scratch/fork-exec-wait" "$root/bench/fork-exec-wait.c"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Every run's wall ms of one case from a results.json, one per line.
wall_times() {  # results.json program n
  /usr/bin/python3 -c '
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    if result["program"] == sys.argv[2] and result["n"] == int(sys.argv[3]):
        print("\n".join(str(ms) for ms in result["wall_ms"]))' "$@"
}

minimal_launcher() {  # program n
  local dir="$scratch/$1-$2"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    "$build/bin/matrix-bench" generate -p "$1" -n "$2" -d "$dir" >/dev/null
  fi
  (cd "$dir" && taskset -c "$cpu" "$scratch/fork-exec-wait" "$runs" "$build/bin/$1")
}

matrix_bench() {  # program sizes n-reported
  local out="$scratch/results-$RANDOM"
  taskset -c "$cpu" "$build/bin/matrix-bench" run -p "$1" -n "$2" -r "$runs" --cpu "$cpu" \
    -o "$out" >/dev/null 2>&1
  wall_times "$out/results.json" "$1" "$3"
  rm -rf "$out"
}

echo "CPU $cpu, $runs runs per measurement, $rounds rounds; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| case | round | matrix-bench wall ms | minimal launcher wall ms | difference |"
echo "|---|---|---|---|---|"
compare() {  # label program sizes n
  local all_mb="$scratch/all-mb" all_min="$scratch/all-min"
  : >"$all_mb"
  : >"$all_min"
  for round in $(seq "$rounds"); do
    local mb min
    mb=$(matrix_bench "$2" "$3" "$4" | tee -a "$all_mb" | median)
    min=$(minimal_launcher "$2" "$4" | tee -a "$all_min" | median)
    printf '| %s | %s | %.2f | %.2f | %+.2f |\n' "$1" "$round" "$mb" "$min" "$(echo "$mb - $min" | bc -l)"
  done
  mb=$(median <"$all_mb")
  min=$(median <"$all_min")
  printf '| %s | all | **%.2f** | **%.2f** | **%+.2f (%+.1f %%)** |\n' "$1" "$mb" "$min" \
    "$(echo "$mb - $min" | bc -l)" "$(echo "($mb - $min) * 100 / $min" | bc -l)"
}
compare "dense-product n = 512" dense-product 512 512
compare "dense-addition n = 256" dense-addition 256 256
compare "dense-addition n = 64 beside 2048" dense-addition 64,2048 64
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
