using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Text;

// The frame every program shares: read the inputs, time the kernel and
// nothing else, write M3.dat, print one timing line. Any failure ends the
// run with status 1 and nothing on standard output; only a missing input
// says so, on standard error.
static class TimedRun
{
    public const int ExitSuccess = 0;
    public const int ExitFailure = 1;

    // c = kernel(a, b) for n-by-n operands; c holds zeros on entry.
    public delegate void TwoOperandKernel(int n, float[][] a, float[][] b, float[][] c);

    // Runs a program's body, turning every failure into status 1.
    public static int Guarded(Func<int> body)
    {
        try
        {
            return body();
        }
        catch (MatrixFile.MissingInputException)
        {
            Console.Error.Write("Error: File not found\n");
            Console.Error.Flush();
            return ExitFailure;
        }
        catch (Exception)
        {
            // Out of memory included: the outcome is the same silent status 1.
            return ExitFailure;
        }
    }

    public static int TwoOperand(TwoOperandKernel kernel)
    {
        int n, nB;
        float[][] a = MatrixFile.Read("M1.dat", out n);
        float[][] b = MatrixFile.Read("M2.dat", out nB);
        if (n != nB) return ExitFailure;
        // Mono takes a large new array from fresh pages, which the system
        // maps only when they are first written: clearing it writes them now,
        // so that their page faults fall before the clock starts.
        float[][] c = MatrixFile.NewRows(n, n);
        foreach (float[] row in c) Array.Clear(row, 0, row.Length);
        long start = Stopwatch.GetTimestamp();
        kernel(n, a, b, c);
        long end = Stopwatch.GetTimestamp();
        return Finish(n, c, start, end);
    }

    // Writes the result to M3.dat, then the timing line.
    public static int Finish(int n, float[][] result, long start, long end)
    {
        MatrixFile.Write("M3.dat", n, result);
        double ms = (end - start) * 1000.0 / Stopwatch.Frequency;
        string line = "{\"execution_time_ms\": " + ms.ToString("R", CultureInfo.InvariantCulture) + "}\n";
        // Console.Out drops a failed write silently; the raw stream throws,
        // so a timing line that cannot be written fails the run.
        byte[] bytes = Encoding.ASCII.GetBytes(line);
        using (Stream stdout = Console.OpenStandardOutput())
        {
            stdout.Write(bytes, 0, bytes.Length);
            stdout.Flush();
        }
        return ExitSuccess;
    }
}
