"""What the three programs share: the matrix files, the timed kernel and the
way a run fails (exit status 1, nothing on standard output, M3.dat untouched).

A matrix is a list of its rows, each an array('f'): each element is stored
as an IEEE single, so every store rounds a Python float (a double) to single
precision once.
"""
import os
import stat
import sys
import time
from array import array

# The largest read at once from a pipe, whose length is not known in advance:
# a damaged header cannot make the reader ask for gigabytes before any arrive.
READ_CHUNK_BYTES = 1 << 24


class RunFailed(Exception):
    """The run cannot go on; it ends with exit status 1."""


def read_matrix(path):
    """Reads one matrix file; returns (n, its rows)."""
    try:
        file = open(path, "rb")
    except OSError:
        sys.stderr.write("Error: File not found\n")
        raise RunFailed
    with file:
        header = file.read(4)
        if len(header) < 4:
            raise RunFailed
        n = int.from_bytes(header, "little", signed=True)
        if n <= 0:
            raise RunFailed
        size = 4 * n * n
        info = os.fstat(file.fileno())
        if stat.S_ISREG(info.st_mode) and info.st_size < 4 + size:
            raise RunFailed  # refused before the elements' memory is taken
        data = bytearray()
        while len(data) < size:
            chunk = file.read(min(READ_CHUNK_BYTES, size - len(data)))
            if not chunk:
                raise RunFailed
            data += chunk
    rows = []
    view = memoryview(data)
    for start in range(0, size, 4 * n):
        row = array("f")
        row.frombytes(view[start:start + 4 * n])
        if sys.byteorder == "big":
            row.byteswap()
        rows.append(row)
    return n, rows


def write_matrix(path, n, rows):
    with open(path, "wb") as file:
        file.write(n.to_bytes(4, "little", signed=True))
        for row in rows:
            if sys.byteorder == "big":
                row = array("f", row)
                row.byteswap()
            row.tofile(file)


def zeros(count):
    """count single-precision zeros, their memory written (not merely mapped)."""
    return array("f", bytes(4 * count))


def zero_rows(n):
    """An n-by-n matrix of zeros."""
    return [zeros(n) for _ in range(n)]


def time_kernel(kernel):
    """Runs kernel() once; returns (its result, its wall time in ms)."""
    start = time.perf_counter_ns()
    result = kernel()
    elapsed_ns = time.perf_counter_ns() - start
    return result, elapsed_ns / 1e6


def finish(n, result, ms):
    """Writes M3.dat, then the timing line (repr: the shortest exact decimal)."""
    write_matrix("M3.dat", n, result)
    if sys.stdout is None:  # standard output was closed
        raise RunFailed
    sys.stdout.write('{"execution_time_ms": %r}\n' % ms)
    sys.stdout.flush()


def run(body):
    """Runs body() and exits 1, silently, on any failure it raises."""
    try:
        body()
    except (RunFailed, OSError, MemoryError):
        # Straight out: a normal exit would flush standard output again and
        # report a failed write there.
        sys.stderr.flush()
        os._exit(1)


def read_two_operands():
    """M1.dat and M2.dat, of one side length, and a zeroed result for them."""
    n, a = read_matrix("M1.dat")
    m, b = read_matrix("M2.dat")
    if n != m:
        raise RunFailed
    return n, a, b, zero_rows(n)
