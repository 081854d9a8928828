/// gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
/// partial pivoting on an n-by-2n augmented matrix.
import std.array : uninitializedArray;
import std.math : fabs;

import matrix_run;

/// Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
enum float singularThreshold = 1e-12f;

// The row operations are array operations: one expression over whole rows,
// which the compiler turns into one vectorised loop.

void divideRow(float[] row, float pivot) {
    row[] = row[] / pivot;
}

void subtractScaledRow(float[] row, const(float)[] pivotRow, float factor) {
    row[] = row[] - pivotRow[] * factor;
}

void swapRows(float[] first, float[] second) {
    foreach (c, ref value; first) {
        const kept = value;
        value = second[c];
        second[c] = kept;
    }
}

/// The inverse of the n-by-n matrix a, or null when a pivot column's best
/// magnitude is at most singularThreshold. The augmented matrix is made
/// here, so that its cost is timed with the elimination.
float[] gaussJordanInverse(size_t n, const(float)[] a) {
    const width = 2 * n;
    auto augmented = zeros(n * width);
    float[] row(size_t r) {
        return augmented[r * width .. r * width + width];
    }

    foreach (r; 0 .. n) {
        row(r)[0 .. n] = a[r * n .. r * n + n];
        row(r)[n + r] = 1.0f;
    }

    foreach (i; 0 .. n) {
        // Strictly greater: ties keep the upper row and a NaN never wins.
        float best = fabs(augmented[i * width + i]);
        size_t pivot = i;
        foreach (r; i + 1 .. n) {
            const magnitude = fabs(augmented[r * width + i]);
            if (magnitude > best) {
                best = magnitude;
                pivot = r;
            }
        }
        if (best <= singularThreshold) // a NaN best carries on
            return null;
        auto pivotRow = row(i);
        if (pivot != i)
            swapRows(pivotRow, row(pivot));

        divideRow(pivotRow, pivotRow[i]);

        foreach (r; 0 .. n) {
            if (r == i)
                continue;
            auto other = row(r);
            const factor = other[i];
            if (factor == 0.0f) // also -0; a NaN factor is applied
                continue;
            subtractScaledRow(other, pivotRow, factor);
        }
    }

    auto inverse = uninitializedArray!(float[])(n * n);
    foreach (r; 0 .. n)
        inverse[r * n .. r * n + n] = row(r)[n .. $];
    return inverse;
}

int main() {
    return run({
        auto t = readMatrix("T.dat");
        float[] inverse;
        const ms = timeKernel({ inverse = gaussJordanInverse(t.n, t.values); });
        if (inverse is null)
            throw new RunFailed;
        finish(t.n, inverse, ms);
    });
}
