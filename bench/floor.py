#!/usr/bin/env python3
"""Whole runs of the programs against the floor of what a run must do.

The floor is one process start, reading the inputs, the kernel and writing
the result, each measured in the same run as the programs:

  start   a static do-nothing program (built here with cc -static)
  read    cat of the inputs to /dev/null, less cat of nothing
  write   dd conv=notrunc of the result's size onto an existing file, less
          dd of nothing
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
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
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


class Program:
    def __init__(self, scratch, name, n, inputs):
        self.name, self.n = name, n
        self.dir = scratch / name
        self.dir.mkdir()
        self.binary = str(BUILD / "bin" / name)
        self.out = str(scratch / "timing-line")
        self.cat = [shutil.which("cat")] + inputs
        dd = [shutil.which("dd"), "if=/dev/zero", "of=floor.dat", "conv=notrunc", "status=none"]
        self.dd = dd + ["bs=1M", "iflag=count_bytes", f"count={result_bytes(n)}"]
        self.dd_nothing = dd + ["count=0"]

        subprocess.run([str(BUILD / "bin" / "matrix-bench"), "generate", "-p", name, "-n",
                        str(n), "-d", str(self.dir)], check=True, stdout=subprocess.DEVNULL)
        os.chdir(self.dir)
        self.run()  # leaves the existing M3.dat
        with open("floor.dat", "wb") as f:
            f.truncate(result_bytes(n))

    def run(self):
        """Runs the program: (wall ms, kernel ms)."""
        wall = run_ms([self.binary], self.out)
        line = Path(self.out).read_text()
        match = TIMING_LINE.match(line)
        if not match:
            sys.exit(f"{self.name}: unexpected output {line!r}")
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
    programs = [Program(scratch, *case) for case in CASES]
    cat_nothing = [shutil.which("cat"), "/dev/null"]

    samples = {}

    def record(key, value):
        samples.setdefault(key, []).append(value)

    def one_round(keep):
        add = record if keep else (lambda key, value: None)
        add("start", run_ms([str(nothing)]))
        for p in programs:
            os.chdir(p.dir)
            add((p.name, "cat"), run_ms(p.cat))
            add((p.name, "cat0"), run_ms(cat_nothing))
            add((p.name, "dd"), run_ms(p.dd))
            add((p.name, "dd0"), run_ms(p.dd_nothing))
            wall, kernel = p.run()
            add((p.name, "wall"), wall)
            add((p.name, "kernel"), kernel)

    print(f"load before: {uptime()}")
    for _ in range(WARMUP):
        one_round(False)
    for _ in range(ROUNDS):
        one_round(True)
    print(f"load after:  {uptime()}")
    print()

    med = {key: statistics.median(values) for key, values in samples.items()}
    print(f"{ROUNDS} alternating rounds after {WARMUP} warm-up rounds; medians in ms")
    print()
    print("| program | n | start | read (cat) | kernel | write (dd) | floor | whole run "
          "| ratio (quartiles) | wall − kernel |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for p in programs:
        s = {part: samples[(p.name, part)] for part in ("cat", "cat0", "dd", "dd0", "wall", "kernel")}
        m = {part: statistics.median(values) for part, values in s.items()}
        read, write = m["cat"] - m["cat0"], m["dd"] - m["dd0"]
        floor = med["start"] + read + m["kernel"] + write
        per_round = [
            wall / (start + (cat - cat0) + kernel + (dd - dd0))
            for start, cat, cat0, dd, dd0, wall, kernel in zip(
                samples["start"], s["cat"], s["cat0"], s["dd"], s["dd0"], s["wall"], s["kernel"])
        ]
        low, high = quartiles(per_round)
        overhead = statistics.median(w - k for w, k in zip(s["wall"], s["kernel"]))
        print(f"| `{p.name}` | {p.n} | {med['start']:.2f} | {read:.1f} | {m['kernel']:.1f} "
              f"| {write:.1f} | {floor:.1f} | {m['wall']:.1f} "
              f"| {m['wall'] / floor:.2f}× ({low:.2f}–{high:.2f}) | {overhead:.1f} |")

    if COLD_RUNS <= 0:
        return
    print()
    print(f"Cold memory: each run after {COLD_IDLE:g} s idle; medians of {COLD_RUNS} runs in ms")
    print()
    print("| program | n | kernel | whole run | wall − kernel |")
    print("|---|---:|---:|---:|---:|")
    for p in programs:
        os.chdir(p.dir)
        runs = []
        for _ in range(COLD_RUNS):
            time.sleep(COLD_IDLE)
            runs.append(p.run())
        wall = statistics.median(w for w, _ in runs)
        kernel = statistics.median(k for _, k in runs)
        overhead = statistics.median(w - k for w, k in runs)
        print(f"| `{p.name}` | {p.n} | {kernel:.1f} | {wall:.1f} | {overhead:.1f} |")
    print(f"load after:  {uptime()}")


if __name__ == "__main__":
    main()
