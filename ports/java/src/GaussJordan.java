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
            float[] inverse = invert(matrix.n(), matrix.values());
            long end = System.nanoTime();
            if (inverse == null) throw new TimedRun.Failure();
            TimedRun.finish(new MatrixFile.Matrix(matrix.n(), inverse), start, end);
        });
    }

    /** The inverse of the n-by-n matrix a, or null when it is singular. */
    static float[] invert(int n, float[] a) {
        int width = 2 * n;
        if ((long) n * width > MatrixFile.MAX_ELEMENTS) throw new OutOfMemoryError();
        float[] augmented = new float[n * width];
        for (int r = 0; r < n; r++) {
            System.arraycopy(a, r * n, augmented, r * width, n);
            augmented[r * width + n + r] = 1.0f;
        }

        for (int i = 0; i < n; i++) {
            int rowI = i * width;
            // Strictly greater: ties keep the upper row and a NaN never wins.
            float best = Math.abs(augmented[rowI + i]);
            int pivot = i;
            for (int r = i + 1; r < n; r++) {
                float magnitude = Math.abs(augmented[r * width + i]);
                if (magnitude > best) {
                    best = magnitude;
                    pivot = r;
                }
            }
            if (best <= SINGULAR_THRESHOLD) return null; // a NaN best carries on
            if (pivot != i) swapRows(augmented, rowI, pivot * width, width);

            divideRow(augmented, rowI, augmented[rowI + i], width);

            for (int r = 0; r < n; r++) {
                if (r == i) continue;
                float factor = augmented[r * width + i];
                if (factor == 0.0f) continue; // also -0; a NaN is not zero
                subtractScaledRow(augmented, r * width, rowI, factor, width);
            }
        }

        float[] inverse = new float[n * n];
        for (int r = 0; r < n; r++) System.arraycopy(augmented, r * width + n, inverse, r * n, n);
        return inverse;
    }

    private static void swapRows(float[] m, int first, int second, int width) {
        for (int c = 0; c < width; c++) {
            float kept = m[first + c];
            m[first + c] = m[second + c];
            m[second + c] = kept;
        }
    }

    // A true division per element, never a multiplication by the reciprocal.
    private static void divideRow(float[] m, int row, float pivot, int width) {
        for (int c = 0; c < width; c++) m[row + c] = m[row + c] / pivot;
    }

    private static void subtractScaledRow(float[] m, int row, int pivotRow, float factor, int width) {
        for (int c = 0; c < width; c++) m[row + c] = m[row + c] - (m[pivotRow + c] * factor);
    }
}
