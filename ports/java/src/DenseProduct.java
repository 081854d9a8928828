/** dense-product: M3 = M1 * M2, by the i-k-j loop. */
public final class DenseProduct {
    private DenseProduct() {}

    public static void main(String[] args) {
        TimedRun.guarded(() -> TimedRun.twoOperand(DenseProduct::multiply));
    }

    static void multiply(int n, float[] a, float[] b, float[] c) {
        for (int i = 0; i < n; i++) {
            for (int k = 0; k < n; k++) addScaledRow(c, i * n, b, k * n, a[i * n + k], n);
        }
    }

    // c[cRow + j] += b[bRow + j] * x over one row; float arithmetic rounds
    // the product before the sum, and the JIT never fuses them.
    private static void addScaledRow(float[] c, int cRow, float[] b, int bRow, float x, int n) {
        for (int j = 0; j < n; j++) c[cRow + j] = (b[bRow + j] * x) + c[cRow + j];
    }
}
