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
            float[][] matrix = MatrixFile.Read("T.dat", out n);
            // The augmented matrix is created inside the timed call.
            long start = Stopwatch.GetTimestamp();
            float[][] inverse = Invert(n, matrix);
            long end = Stopwatch.GetTimestamp();
            if (inverse == null) return TimedRun.ExitFailure;
            return TimedRun.Finish(n, inverse, start, end);
        });
    }

    // The inverse of the n-by-n matrix a, or null when it is singular.
    static float[][] Invert(int n, float[][] a)
    {
        float[][] m = MatrixFile.NewRows(n, 2 * n);
        for (int r = 0; r < n; r++)
        {
            Array.Copy(a[r], 0, m[r], 0, n);
            m[r][n + r] = 1.0f;
        }

        for (int i = 0; i < n; i++)
        {
            // Strictly greater: ties keep the upper row and a NaN never wins.
            float best = Math.Abs(m[i][i]);
            int pivot = i;
            for (int r = i + 1; r < n; r++)
            {
                float magnitude = Math.Abs(m[r][i]);
                if (magnitude > best)
                {
                    best = magnitude;
                    pivot = r;
                }
            }
            if (best <= SingularThreshold) return null; // a NaN best carries on
            if (pivot != i)
            {
                float[] kept = m[i];
                m[i] = m[pivot];
                m[pivot] = kept;
            }

            float[] pivotRow = m[i];
            DivideRow(pivotRow, pivotRow[i]);

            for (int r = 0; r < n; r++)
            {
                if (r == i) continue;
                float factor = m[r][i];
                if (factor == 0.0f) continue; // also -0; a NaN is not zero
                SubtractScaledRow(m[r], pivotRow, factor);
            }
        }

        float[][] inverse = MatrixFile.NewRows(n, n);
        for (int r = 0; r < n; r++) Array.Copy(m[r], n, inverse[r], 0, n);
        return inverse;
    }

    // A true division per element, never a multiplication by the reciprocal;
    // the cast rounds the quotient wherever the JIT computes in double.
    static void DivideRow(float[] row, float pivot)
    {
        for (int c = 0; c < row.Length; c++) row[c] = (float)(row[c] / pivot);
    }

    static void SubtractScaledRow(float[] row, float[] pivotRow, float factor)
    {
        for (int c = 0; c < row.Length; c++)
            row[c] = (float)(row[c] - (float)(pivotRow[c] * factor));
    }
}
