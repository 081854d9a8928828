#!/usr/bin/env bash
# Measures whether `matrix-bench run` gives figures to trust with no options:
#   1. three default runs, each timed, with how many cases reach ±1 % and ±3 %,
#      and how often each run's interval of a median holds the others' medians
#      (of 54 pairs; an honest 95 % interval does so about 83 % of the time);
#   2. how far each case's median moves across the three;
#   3. a long pinned reference (-r 100 on the CPU the first run chose) and how
#      far the defaults lie from it;
#   4. A/A: three default runs of the same build under two names (a copy of
#      its programs in another directory), and `matrix-bench compare` of two
#      default runs: cases called different (faster or slower);
#   5. under load: busy loops on all CPUs but two, then a default run (the CPU
#      it chose, its medians against the quiet ones); then every CPU busy, and
#      whether the run says so.
#   7. with two builds that differ (BASELINE_BIN and OTHER_BIN, such as the
#      README's gcc and clang trees' bin/): three default runs of both, each
#      timed; how often each run's interval of a case's ratio holds the other
#      runs' ratios (of 54 pairs), whether the geometric means' intervals
#      overlap, whether any case's verdict conflicts (faster in one run,
#      slower or the same in another), and how many ratio intervals lie
#      within ±3 %.
# Usage: bash bench/trust-targets.sh BUILD_DIR OUT_DIR [BASELINE_BIN OTHER_BIN]
# BUILD_DIR is a CMake build directory (its bin/ holds matrix-bench and the
# programs). Needs python3 (the counting is bench/interval-agreement.py).
# Takes about twenty minutes on 8 CPUs, ten more with two builds.
set -euo pipefail

if [[ $# -ne 2 && $# -ne 4 ]]; then
    echo "usage: bash bench/trust-targets.sh BUILD_DIR OUT_DIR [BASELINE_BIN OTHER_BIN]" >&2
    exit 2
fi
agreement_script="$(cd "$(dirname "$0")" && pwd)/interval-agreement.py"
bin=$(cd "$1/bin" && pwd)
bench="$bin/matrix-bench"
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
summary="$out/summary.txt"
: > "$summary"

say() { echo "$*" | tee -a "$summary"; }
# The 1-minute load average, said beside every timed figure.
load_now() { cut -d' ' -f1 /proc/loadavg; }

# Runs matrix-bench with the given arguments into $out/NAME, printing its wall
# seconds; its output goes to NAME.log. A status of 1 (some case failed) is
# reported in the summary, not fatal.
timed_run() {
    local name=$1
    shift
    local start end status=0
    start=$(date +%s.%N)
    "$bench" run -o "$out/$name" "$@" > "$out/$name.log" 2>&1 || status=$?
    end=$(date +%s.%N)
    [[ $status -eq 0 ]] || say "  $name: matrix-bench exited with status $status (see $name.log)" >&2
    python3 -c "print(f'{$end - $start:.1f}')"
}

# Prints a results.json's facts: cases at ±1 % and ±3 %, the chosen CPU,
# whether every CPU was busy, drifted probes.
facts() {
    python3 - "$1" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
rows = [r for r in doc["results"] if "kernel_ms_median" in r]
def within(limit):
    return sum(1 for r in rows if r.get("half_width_percent") is not None
               and r["half_width_percent"] <= limit)
cpu = doc.get("cpu") or {}
probes = cpu.get("probes") or []
drifted = sum(1 for p in probes if p.get("drifted"))
print(f"{within(1)} of {len(rows)} cases within ±1 %, {within(3)} within ±3 %; "
      f"CPU {cpu.get('cpu', 'not recorded')}, every CPU busy: {cpu.get('every_cpu_busy', 'not recorded')}, "
      f"probes drifted: {drifted} of {len(probes)}")
EOF
}

# The largest difference in % between each case's medians across the files,
# or against a reference file with --against.
agreement() {
    python3 - "$@" <<'EOF'
import json, sys
args = sys.argv[1:]
reference = None
if args[0] == "--against":
    reference, args = args[1], args[2:]
def medians(path):
    doc = json.load(open(path))
    return {(r["program"], r["n"], r["build"]): r["kernel_ms_median"]
            for r in doc["results"] if "kernel_ms_median" in r}
runs = [medians(p) for p in args]
ref = medians(reference) if reference else None
worst = 0.0
for key in sorted(runs[0]):
    values = [run[key] for run in runs if key in run]
    if ref is not None:
        if key not in ref:
            continue
        spread = max(abs(v - ref[key]) / ref[key] for v in values) * 100
    else:
        spread = (max(values) - min(values)) / min(values) * 100
    worst = max(worst, spread)
    print(f"  {key[0]} n={key[1]}: {spread:.2f} %")
print(f"  largest: {worst:.2f} %")
EOF
}

# Cases called different (faster or slower; "differs" in the older word) in a
# results.json.
significant() {
    python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
rows = [r for r in doc["results"] if r.get("relation") not in (None, "baseline")]
print(sum(1 for r in rows if r["relation"] == "differs"), "of", len(rows), "cases called different")
' "$1"
}

say "matrix-bench trust targets, $(date -u +%FT%TZ), $(nproc) CPUs, load: $(cut -d' ' -f1-3 /proc/loadavg)"

say "1. Three default runs (matrix-bench run, no options)"
for i in 1 2 3; do
    seconds=$(timed_run "default-$i")
    say "  run $i: ${seconds} s (load $(load_now) after it); $(facts "$out/default-$i/results.json")"
done

say "  $(python3 "$agreement_script" "$out"/default-{1,2,3}/results.json | head -1)"

say "2. Each case's median across the three default runs (max difference)"
agreement "$out"/default-{1,2,3}/results.json | tee -a "$summary"

chosen=$(python3 -c '
import json, sys
cpu = json.load(open(sys.argv[1])).get("cpu") or {}
print(cpu.get("cpu") if cpu.get("cpu") is not None else "")
' "$out/default-1/results.json")
if [[ -n $chosen ]]; then
    say "3. Long pinned reference: -r 100 --cpu $chosen"
    seconds=$(timed_run reference -r 100 --cpu "$chosen")
    say "  ${seconds} s; $(facts "$out/reference/results.json")"
    say "  the default runs against it (max difference):"
    agreement --against "$out/reference/results.json" "$out"/default-{1,2,3}/results.json |
        tee -a "$summary"
else
    say "3. Long pinned reference: skipped, the default run recorded no chosen CPU"
fi

say "4. A/A: the same build under two names, its programs copied to $out/copy"
mkdir -p "$out/copy"
for program in gauss-jordan dense-product dense-addition; do cp "$bin/$program" "$out/copy/"; done
for i in 1 2 3; do
    seconds=$(timed_run "aa-$i" -b "a=$bin" -b "b=$out/copy")
    say "  run $i (${seconds} s, load $(load_now) after it): $(significant "$out/aa-$i/results.json")"
done
"$bench" compare "$out/default-1/results.json" "$out/default-2/results.json" -o "$out/compare" \
    > "$out/compare.log" 2>&1 || true
say "  compare of default runs 1 and 2: $(significant "$out/compare/results.json")"
grep "moved" "$out/compare.log" | sed 's/^/  /' | tee -a "$summary" || true

# Busy loops pinned to the given CPUs; their pids go to $loops.
loops=()
start_loops() {
    for cpu in "$@"; do
        taskset -c "$cpu" sh -c 'while :; do :; done' &
        loops+=($!)
    done
}
stop_loops() {
    for pid in "${loops[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${loops[@]}"; do wait "$pid" 2> /dev/null || true; done
    loops=()
}
trap stop_loops EXIT

mapfile -t allowed < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
if [[ ${#allowed[@]} -ge 3 ]]; then
    busy=("${allowed[@]:2}")
    say "5. Under load: busy loops on CPUs ${busy[*]}, CPUs ${allowed[0]} and ${allowed[1]} free"
    start_loops "${busy[@]}"
    sleep 2
    seconds=$(timed_run loaded)
    stop_loops
    say "  ${seconds} s; $(facts "$out/loaded/results.json")"
    say "  its medians against quiet default run 1 (max difference):"
    agreement --against "$out/default-1/results.json" "$out/loaded/results.json" | tee -a "$summary"
else
    say "5. Under load: skipped, fewer than 3 CPUs allowed"
fi

say "6. Every CPU busy: busy loops on CPUs ${allowed[*]}"
start_loops "${allowed[@]}"
sleep 2
seconds=$(timed_run all-busy -p dense-addition -n 256)
stop_loops
say "  ${seconds} s; $(facts "$out/all-busy/results.json")"
say "  what the run said before the first case:"
grep -i "busy\|warning" "$out/all-busy.log" | head -5 | sed 's/^/    /' | tee -a "$summary" || true

if [[ $# -eq 4 ]]; then
    baseline_bin=$(cd "$3" && pwd)
    other_bin=$(cd "$4" && pwd)
    say "7. Two builds that differ: three default runs of $baseline_bin against $other_bin"
    for i in 1 2 3; do
        seconds=$(timed_run "two-$i" -b "baseline=$baseline_bin" -b "other=$other_bin")
        say "  run $i: ${seconds} s (load $(load_now) after it)"
    done
    python3 "$agreement_script" "$out"/two-{1,2,3}/results.json | sed 's/^/  /' | tee -a "$summary"
fi

say "Summary in $summary"
