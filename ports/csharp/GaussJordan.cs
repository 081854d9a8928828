using System;
using System.Diagnostics;

// gauss-jordan: M3 = inverse of T, by Gauss-Jordan elimination with partial pivoting.
static class GaussJordan
{
    // Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
    const float SingularThreshold = 1e-12f;

    static int Main()
    {
        return TimedRun.Guarded(() =>
        {
            int n;
            float[] matrix = MatrixFile.Read("T.dat", out n);
            // The augmented matrix is created inside the timed call.
            long start = Stopwatch.GetTimestamp();
            float[] inverse = Invert(n, matrix);
            long end = Stopwatch.GetTimestamp();
            if (inverse == null) return TimedRun.ExitFailure;
            return TimedRun.Finish(n, inverse, start, end);
        });
    }

    // The inverse of the n-by-n matrix a, or null when it is singular.
    static float[] Invert(int n, float[] a)
    {
        int width = 2 * n;
        if ((long)n * width > MatrixFile.MaxElements) throw new OutOfMemoryException();
        float[] m = new float[n * width];
        for (int r = 0; r < n; r++)
        {
            Array.Copy(a, r * n, m, r * width, n);
            m[r * width + n + r] = 1.0f;
        }

        for (int i = 0; i < n; i++)
        {
            int rowI = i * width;
            // Strictly greater: ties keep the upper row and a NaN never wins.
            float best = Math.Abs(m[rowI + i]);
            int pivot = i;
            for (int r = i + 1; r < n; r++)
            {
                float magnitude = Math.Abs(m[r * width + i]);
                if (magnitude > best)
                {
                    best = magnitude;
                    pivot = r;
                }
            }
            if (best <= SingularThreshold) return null; // a NaN best carries on
            if (pivot != i) SwapRows(m, rowI, pivot * width, width);

            DivideRow(m, rowI, m[rowI + i], width);

            for (int r = 0; r < n; r++)
            {
                if (r == i) continue;
                float factor = m[r * width + i];
                if (factor == 0.0f) continue; // also -0; a NaN is not zero
                SubtractScaledRow(m, r * width, rowI, factor, width);
            }
        }

        float[] inverse = new float[n * n];
        for (int r = 0; r < n; r++) Array.Copy(m, r * width + n, inverse, r * n, n);
        return inverse;
    }

    static void SwapRows(float[] m, int first, int second, int width)
    {
        for (int c = 0; c < width; c++)
        {
            float kept = m[first + c];
            m[first + c] = m[second + c];
            m[second + c] = kept;
        }
    }

    // A true division per element, never a multiplication by the reciprocal;
    // the cast rounds the quotient wherever the JIT computes in double.
    static void DivideRow(float[] m, int row, float pivot, int width)
    {
        for (int c = 0; c < width; c++) m[row + c] = (float)(m[row + c] / pivot);
    }

    static void SubtractScaledRow(float[] m, int row, int pivotRow, float factor, int width)
    {
        for (int c = 0; c < width; c++)
            m[row + c] = (float)(m[row + c] - (float)(m[pivotRow + c] * factor));
    }
}
