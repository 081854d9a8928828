#!/usr/bin/env python3
"""Whole runs of the programs against the floor of what a run must do.

The floor is one process start, reading the inputs, the kernel and writing
the result, each measured in the same run as the programs:

  start   a static do-nothing program (built here with cc -static)
  read    cat of the inputs to /dev/null, less cat of nothing
  write   dd conv=notrunc of the result's size onto an existing file, less
          dd of nothing; the cheaper of 128 KiB blocks (cat's size, best for
          small files) and 1 MiB blocks (best for large ones)
  kernel  the program's own timing line

Subtracting the empty cat and dd keeps their own start out, so the floor
counts one process start, not three.

All commands take turns, round after round (ROUNDS, default 30, after WARMUP
warm-up rounds, default 3), warm, each program in its own directory with an
existing M3.dat. The table gives medians; the ratio is the median whole run
over the floor of the medians, with the quartiles of the per-round ratios.
wall - kernel is the median of each run's wall time less its printed kernel
time.

Then each program runs COLD_RUNS more times (default 3), each after
COLD_IDLE seconds of sleep (default 5): the cold-memory case.

  bench/floor.py [build-dir]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILDS = [Path(arg).resolve() for arg in sys.argv[1:]] or [ROOT / "build"]
# Each build's name in the table: its directory's name, or its whole path
# where two builds share a directory name (build/ of two checkouts).
_names = [build.name for build in BUILDS]
BUILD_NAMES = {build: build.name if _names.count(build.name) == 1 else str(build)
               for build in BUILDS}
ROUNDS = int(os.environ.get("ROUNDS", 30))
WARMUP = int(os.environ.get("WARMUP", 3))
COLD_RUNS = int(os.environ.get("COLD_RUNS", 3))
COLD_IDLE = float(os.environ.get("COLD_IDLE", 5))

# program, side length, inputs
CASES = [
    ("dense-addition", 8192, ["M1.dat", "M2.dat"]),
    ("dense-product", 1024, ["M1.dat", "M2.dat"]),
    ("gauss-jordan", 1024, ["T.dat"]),
]

TIMING_LINE = re.compile(r'^\{"execution_time_ms": (\S+)\}\n$')


def run_ms(argv, stdout="/dev/null"):
    """Wall milliseconds of one run of argv in the current directory, started
    with posix_spawn (no copy of this process), standard output to stdout."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    end = time.perf_counter_ns()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed in {os.getcwd()}")
    return (end - start) / 1e6


def result_bytes(n):
    return 4 + 4 * n * n


class Case:
    """One program's directory, inputs and floor commands, shared by every build."""

    def __init__(self, scratch, name, n, inputs):
        self.name, self.n = name, n
        self.dir = scratch / name
        self.dir.mkdir()
        self.cat = [shutil.which("cat")] + inputs
        dd = [shutil.which("dd"), "if=/dev/zero", "of=floor.dat", "conv=notrunc", "status=none"]
        self.dd = {size: dd + [f"bs={size}", "iflag=count_bytes", f"count={result_bytes(n)}"]
                   for size in ("128K", "1M")}
        self.dd_nothing = dd + ["count=0"]

        subprocess.run([str(BUILDS[0] / "bin" / "matrix-bench"), "generate", "-p", name, "-n",
                        str(n), "-d", str(self.dir)], check=True, stdout=subprocess.DEVNULL)
        with open(self.dir / "floor.dat", "wb") as f:
            f.truncate(result_bytes(n))


class Program:
    """A case's program from one build."""

    def __init__(self, scratch, case, build):
        self.case, self.build = case, build
        self.label = f"`{case.name}`" + (f" ({BUILD_NAMES[build]})" if len(BUILDS) > 1 else "")
        self.binary = str(build / "bin" / case.name)
        self.out = str(scratch / "timing-line")
        os.chdir(case.dir)
        self.run()  # leaves the existing M3.dat

    def run(self):
        """Runs the program: (wall ms, kernel ms)."""
        wall = run_ms([self.binary], self.out)
        line = Path(self.out).read_text()
        match = TIMING_LINE.match(line)
        if not match:
            sys.exit(f"{self.binary}: unexpected output {line!r}")
        return wall, float(match.group(1))


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def main():
    scratch = Path(tempfile.mkdtemp(prefix="floor-"))
    try:
        measure(scratch)
    finally:
        os.chdir("/")
        shutil.rmtree(scratch)


def measure(scratch):
    nothing = scratch / "do-nothing"
    subprocess.run([os.environ.get("CC", "cc"), "-O2", "-static", "-x", "c", "-", "-o",
                    str(nothing)], input=b"int main(void) { return 0; }\n", check=True)
    cases = [Case(scratch, *case) for case in CASES]
    programs = {case.name: [Program(scratch, case, build) for build in BUILDS] for case in cases}
    cat_nothing = [shutil.which("cat"), "/dev/null"]

    samples = {}

    def one_round(keep):
        def add(key, value):
            if keep:
                samples.setdefault(key, []).append(value)

        add("start", run_ms([str(nothing)]))
        for case in cases:
            os.chdir(case.dir)
            add((case.name, "cat"), run_ms(case.cat))
            add((case.name, "cat0"), run_ms(cat_nothing))
            for size, command in case.dd.items():
                add((case.name, "dd", size), run_ms(command))
            add((case.name, "dd0"), run_ms(case.dd_nothing))
            for p in programs[case.name]:
                wall, kernel = p.run()
                add((p.label, "wall"), wall)
                add((p.label, "kernel"), kernel)

    print(f"load before: {uptime()}")
    for _ in range(WARMUP):
        one_round(False)
    for _ in range(ROUNDS):
        one_round(True)
    print(f"load after:  {uptime()}")
    print()

    median = {key: statistics.median(values) for key, values in samples.items()}
    print(f"{ROUNDS} alternating rounds after {WARMUP} warm-up rounds; medians in ms")
    print()
    print("| program | n | start | read (cat) | kernel | write (dd) | floor | whole run "
          "| ratio (quartiles) | wall − kernel |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        dd = min((samples[(case.name, "dd", size)] for size in case.dd), key=statistics.median)
        floor_parts = [samples[(case.name, "cat")], samples[(case.name, "cat0")], dd,
                       samples[(case.name, "dd0")]]
        read = median[(case.name, "cat")] - median[(case.name, "cat0")]
        write = statistics.median(dd) - median[(case.name, "dd0")]
        for p in programs[case.name]:
            walls, kernels = samples[(p.label, "wall")], samples[(p.label, "kernel")]
            kernel, wall = median[(p.label, "kernel")], median[(p.label, "wall")]
            floor = median["start"] + read + kernel + write
            per_round = [
                w / (start + (cat - cat0) + k + (dd - dd0))
                for start, cat, cat0, dd, dd0, w, k in zip(samples["start"], *floor_parts, walls,
                                                           kernels)
            ]
            low, high = quartiles(per_round)
            overhead = statistics.median(w - k for w, k in zip(walls, kernels))
            print(f"| {p.label} | {case.n} | {median['start']:.2f} | {read:.1f} | {kernel:.1f} "
                  f"| {write:.1f} | {floor:.1f} | {wall:.1f} "
                  f"| {wall / floor:.2f}× ({low:.2f}–{high:.2f}) | {overhead:.1f} |")
    print()
    print(f"The floor leaves out the tools' own start: cat of nothing "
          f"{statistics.median(v for c in cases for v in samples[(c.name, 'cat0')]):.2f} ms, "
          f"dd of nothing {statistics.median(v for c in cases for v in samples[(c.name, 'dd0')]):.2f} ms.")

    if COLD_RUNS <= 0:
        return
    print()
    print(f"Cold memory: each run after {COLD_IDLE:g} s idle; medians of {COLD_RUNS} runs in ms")
    print()
    print("| program | n | kernel | whole run | wall − kernel |")
    print("|---|---:|---:|---:|---:|")
    for case in cases:
        os.chdir(case.dir)
        runs = {p.label: [] for p in programs[case.name]}
        for _ in range(COLD_RUNS):
            for p in programs[case.name]:
                time.sleep(COLD_IDLE)
                runs[p.label].append(p.run())
        for label, pairs in runs.items():
            wall = statistics.median(w for w, _ in pairs)
            kernel = statistics.median(k for _, k in pairs)
            overhead = statistics.median(w - k for w, k in pairs)
            print(f"| {label} | {case.n} | {kernel:.1f} | {wall:.1f} | {overhead:.1f} |")
    print(f"load after:  {uptime()}")


if __name__ == "__main__":
    main()
