/// What the three programs share: the matrix files, the timed kernel, the
/// timing line and the one way a run fails (exit status 1, nothing on
/// standard output).
module matrix_run;

import core.stdc.stdlib : exit, EXIT_FAILURE;
import core.sys.posix.sys.stat : fstat, stat_t, S_ISREG;
import core.time : MonoTime, ticksToNSecs;
import std.array : uninitializedArray;
import std.conv : to;
import std.format : format;
import std.stdio : File, stderr, stdout;

/// The collector marks on this thread alone: its parallel marking would
/// start a helper thread per CPU on the first collection.
extern (C) __gshared string[] rt_options = ["gcopt=parallel:0"];

version (LittleEndian) {
} else {
    static assert(false, "matrix files are little-endian and are read straight into memory");
}

/// A square matrix of side n, row-major: element (r, c) at values[r * n + c].
struct Matrix {
    int n;
    float[] values;
}

/// Ends the run: exit status 1, nothing more on standard output.
class RunFailed : Exception {
    this(string why = "run failed") {
        super(why);
    }
}

/// Reads the matrix file at path. A file that cannot be opened ends the run
/// with "Error: File not found"; a damaged one ends it silently.
Matrix readMatrix(string path) {
    File file;
    try
        file = File(path, "rb");
    catch (Exception) {
        stderr.write("Error: File not found\n");
        throw new RunFailed;
    }
    int[1] header;
    if (file.rawRead(header[]).length != 1 || header[0] <= 0)
        throw new RunFailed;
    const n = header[0];
    const count = long(n) * n;

    // A regular file too short for its declared side is refused before its
    // memory is taken; a pipe's length is only found by reading it.
    stat_t status;
    if (fstat(file.fileno, &status) == 0 && S_ISREG(status.st_mode)
            && (status.st_size - int.sizeof) / float.sizeof < count)
        throw new RunFailed;

    auto values = uninitializedArray!(float[])(cast(size_t) count);
    if (file.rawRead(values).length != values.length)
        throw new RunFailed;
    touchEveryPage(values);
    return Matrix(n, values);
}

/// Reads one byte of every 4 KiB page: the first access of a process to a
/// page that a read filled can still cost a fault in the host of a virtual
/// machine, and this keeps it out of the timed kernel.
private void touchEveryPage(const float[] values) {
    auto bytes = cast(const(ubyte)[]) values;
    for (size_t offset = 0; offset < bytes.length; offset += 4096)
        cast(void) (cast(shared const(ubyte)*) bytes.ptr)[offset];
}

/// count zeros, every element written, so that a kernel writing them meets
/// no page faults.
float[] zeros(size_t count) {
    auto values = uninitializedArray!(float[])(count);
    values[] = 0.0f;
    return values;
}

/// The inputs of dense-product and dense-addition, and c, their zeroed
/// result; operands of different sides are refused before c is made.
struct TwoOperands {
    Matrix a, b;
    float[] c;
}

TwoOperands readTwoOperands() {
    auto a = readMatrix("M1.dat");
    auto b = readMatrix("M2.dat");
    if (a.n != b.n)
        throw new RunFailed;
    return TwoOperands(a, b, zeros(a.values.length));
}

/// Runs kernel once; returns its wall time in milliseconds on the monotonic
/// clock. The ticks are converted to nanoseconds directly: a Duration, the
/// difference of two MonoTimes, counts in units of 100 ns.
double timeKernel(scope void delegate() kernel) {
    const start = MonoTime.currTime;
    kernel();
    const end = MonoTime.currTime;
    return ticksToNSecs(end.ticks - start.ticks) / 1e6;
}

private void writeMatrix(string path, int n, const float[] values) {
    auto file = File(path, "wb");
    int[1] header = [n];
    file.rawWrite(header[]);
    file.rawWrite(values);
    file.close(); // flushes: a full device shows here
}

/// The shortest decimal that reads back as ms itself.
private string shortest(double ms) {
    foreach (digits; 1 .. 18) {
        const text = format("%.*g", digits, ms);
        if (text.to!double == ms)
            return text;
    }
    return format("%.17g", ms);
}

/// The end of every successful run: the result to M3.dat, then the timing
/// line.
void finish(int n, const float[] result, double ms) {
    writeMatrix("M3.dat", n, result);
    stdout.write(`{"execution_time_ms": `, shortest(ms), "}\n");
    stdout.flush();
}

/// Runs body; any failure ends the process with exit status 1.
int run(scope void delegate() body_) {
    try {
        body_();
        return 0;
    } catch (Throwable) {
        // Straight out: the runtime's own exit would flush standard output
        // again.
        exit(EXIT_FAILURE);
    }
    assert(0);
}
