import java.util.Arrays;

/** gauss-jordan: M3 = inverse of T, by Gauss-Jordan elimination with partial pivoting. */
public final class GaussJordan {
    /** Pivot magnitudes at or below this (the float nearest 1e-12) mean singular. */
    static final float SINGULAR_THRESHOLD = 1e-12f;

    private GaussJordan() {}

    public static void main(String[] args) {
        TimedRun.guarded(() -> {
            MatrixFile.Matrix matrix = MatrixFile.read("T.dat");
            // The augmented matrix is created inside the timed call.
            long start = System.nanoTime();
            float[][] inverse = invert(matrix.n(), matrix.rows());
            long end = System.nanoTime();
            if (inverse == null) throw new TimedRun.Failure();
            TimedRun.finish(new MatrixFile.Matrix(matrix.n(), inverse), start, end);
        });
    }

    /** The inverse of the n-by-n matrix a, or null when it is singular. */
    static float[][] invert(int n, float[][] a) {
        int width = 2 * n;
        float[][] augmented = new float[n][width];
        for (int r = 0; r < n; r++) {
            System.arraycopy(a[r], 0, augmented[r], 0, n);
            augmented[r][n + r] = 1.0f;
        }

        for (int i = 0; i < n; i++) {
            // Strictly greater: ties keep the upper row and a NaN never wins.
            float best = Math.abs(augmented[i][i]);
            int pivot = i;
            for (int r = i + 1; r < n; r++) {
                float magnitude = Math.abs(augmented[r][i]);
                if (magnitude > best) {
                    best = magnitude;
                    pivot = r;
                }
            }
            if (best <= SINGULAR_THRESHOLD) return null; // a NaN best carries on
            if (pivot != i) {
                float[] kept = augmented[i];
                augmented[i] = augmented[pivot];
                augmented[pivot] = kept;
            }

            float[] pivotRow = augmented[i];
            divideRow(pivotRow, pivotRow[i]);

            for (int r = 0; r < n; r++) {
                if (r == i) continue;
                float[] row = augmented[r];
                float factor = row[i];
                if (factor == 0.0f) continue; // also -0; a NaN is not zero
                subtractScaledRow(row, pivotRow, factor);
            }
        }

        float[][] inverse = new float[n][];
        for (int r = 0; r < n; r++) inverse[r] = Arrays.copyOfRange(augmented[r], n, width);
        return inverse;
    }

    // A true division per element, never a multiplication by the reciprocal.
    private static void divideRow(float[] row, float pivot) {
        for (int c = 0; c < row.length; c++) row[c] = row[c] / pivot;
    }

    private static void subtractScaledRow(float[] row, float[] pivotRow, float factor) {
        for (int c = 0; c < row.length; c++) row[c] = row[c] - (pivotRow[c] * factor);
    }
}
