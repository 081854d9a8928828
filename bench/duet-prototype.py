#!/usr/bin/env python3
"""Duet measurement of two builds, outside matrix-bench, to weigh it against
matrix-bench's sequential pairs on the same targets.

In each round the two builds run at the same moment, each pinned to a CPU of
its own, and they cross over between rounds (A on x and B on y, then A on y
and B on x), so that neither keeps the faster CPU. As in matrix-bench, the
runs are spread over occasions (passes over the cases in a shuffled order,
with a CPU pair chosen anew for each); each occasion's ratio is the median
of its rounds' ratios, and the interval is a t-interval over the occasions'
log ratios, judged with the same ±3 % margin.

  duet-prototype.py run BASELINE_BIN OTHER_BIN OUT.json [--budget S] [--occasions K]
  duet-prototype.py agreement A.json B.json C.json

`agreement` prints the targets' figures for three invocations: how often
each interval holds the other invocations' ratios, conflicting verdicts,
and the intervals within ±3 %.
"""
import argparse
import json
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("gauss-jordan", "dense-product", "dense-addition")
SIZES = (256, 512, 1024)
MARGIN = 0.03
# Two-sided 95 % quantiles of Student's t for 1 to 9 degrees of freedom.
T95 = {1: 12.706, 2: 4.303, 3: 3.182, 4: 2.776, 5: 2.571, 6: 2.447, 7: 2.365, 8: 2.306, 9: 2.262}


def pinned(cpu):
    return lambda: os.sched_setaffinity(0, {cpu})


def run_together(first, second):
    """Starts both (program, directory, cpu) at once; their printed times."""
    procs = [subprocess.Popen([program], cwd=directory, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, preexec_fn=pinned(cpu))
             for program, directory, cpu in (first, second)]
    times = []
    for proc in procs:
        out, _ = proc.communicate()
        if proc.returncode != 0:
            raise RuntimeError(f"{proc.args[0]} exited with status {proc.returncode}")
        times.append(json.loads(out)["execution_time_ms"])
    return times


def verdict(ratio, low, high):
    """matrix-bench's verdict: beyond the margin, with the interval clear of
    half of it; the same with the whole interval within it."""
    upper, clear = 1 + MARGIN, 1 + MARGIN / 2
    if 1 / upper <= low and high <= upper:
        return "same"
    if low > clear and ratio > upper:
        return "faster"
    if high < 1 / clear and ratio < 1 / upper:
        return "slower"
    return "undecided"


def measure(args):
    cpus = sorted(os.sched_getaffinity(0))
    cases = [(p, n) for p in PROGRAMS for n in SIZES]
    scratch = tempfile.mkdtemp(prefix="duet-")
    dirs = {}
    for program, n in cases:
        a = os.path.join(scratch, f"{program}-{n}-a")
        b = os.path.join(scratch, f"{program}-{n}-b")
        os.makedirs(a)
        subprocess.run([args.matrix_bench, "generate", "-p", program, "-n", str(n), "-d", a],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copytree(a, b)
        dirs[(program, n)] = (a, b)
    per_case = args.budget / (len(cases) * args.occasions)
    ratios = {case: [] for case in cases}  # one list of round ratios per occasion
    started = time.monotonic()
    for occasion in range(args.occasions):
        order = cases[:]
        random.shuffle(order)
        x, y = random.sample(cpus, 2)
        for program, n in order:
            a, b = dirs[(program, n)]
            base = os.path.join(args.baseline, program)
            other = os.path.join(args.other, program)
            if occasion == 0:
                run_together((base, a, x), (other, b, y))  # warm-up
            rounds = []
            until = time.monotonic() + per_case
            while len(rounds) < 4 or (time.monotonic() < until and len(rounds) < 200):
                cross = len(rounds) % 2 == 1
                tb, to = run_together((base, a, y if cross else x), (other, b, x if cross else y))
                if tb > 0 and to > 0:
                    rounds.append(tb / to)
            ratios[(program, n)].append(statistics.median(rounds))
    shutil.rmtree(scratch)
    result = {"seconds": time.monotonic() - started, "cases": {}}
    for (program, n), medians in ratios.items():
        logs = [math.log(r) for r in medians]
        k = len(logs)
        mean = statistics.fmean(logs)
        reach = T95[k - 1] * statistics.stdev(logs) / math.sqrt(k)
        low, high = math.exp(mean - reach), math.exp(mean + reach)
        result["cases"][f"{program} {n}"] = {
            "ratio": math.exp(mean), "low": low, "high": high,
            "verdict": verdict(math.exp(mean), low, high),
            "occasions": k}
    with open(args.out, "w") as out:
        json.dump(result, out, indent=1)
    print(f"{result['seconds']:.0f} s")
    for name, c in result["cases"].items():
        print(f"{name:20} {c['ratio']:.3f} ({c['low']:.3f}-{c['high']:.3f}) {c['verdict']}")


def agreement(args):
    runs = [json.load(open(path))["cases"] for path in args.files]
    held = pairs = conflicts = 0
    for name in runs[0]:
        for i, mine in enumerate(runs):
            for j, theirs in enumerate(runs):
                if i != j:
                    pairs += 1
                    held += mine[name]["low"] <= theirs[name]["ratio"] <= mine[name]["high"]
        verdicts = {verdict(run[name]["ratio"], run[name]["low"], run[name]["high"])
                    for run in runs} - {"undecided"}
        conflicts += len(verdicts) > 1
    # As matrix-bench's own figures are counted: the interval's larger side
    # within 3 % of the ratio.
    sharp = [sum(1 for c in run.values()
                 if max(c["high"] / c["ratio"] - 1, 1 - c["low"] / c["ratio"]) <= MARGIN)
             for run in runs]
    seconds = [json.load(open(path))["seconds"] for path in args.files]
    print(f"ratio intervals holding the other invocations' ratios: {held} of {pairs}")
    print(f"cases whose verdicts conflict: {conflicts} of {len(runs[0])}")
    print(f"ratio intervals within ±3 %: {', '.join(map(str, sharp))} of {len(runs[0])}")
    print(f"seconds of measuring: {', '.join(f'{s:.0f}' for s in seconds)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("baseline")
    run.add_argument("other")
    run.add_argument("out")
    run.add_argument("--matrix-bench", default="matrix-bench")
    run.add_argument("--budget", type=float, default=90)
    run.add_argument("--occasions", type=int, default=6)
    agree = sub.add_parser("agreement")
    agree.add_argument("files", nargs=3)
    args = parser.parse_args()
    if args.command == "run":
        args.baseline, args.other = map(os.path.abspath, (args.baseline, args.other))
    measure(args) if args.command == "run" else agreement(args)


if __name__ == "__main__":
    sys.exit(main())
