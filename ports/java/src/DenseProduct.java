/** dense-product: M3 = M1 * M2, by the i-k-j loop. */
public final class DenseProduct {
    private DenseProduct() {}

    public static void main(String[] args) {
        TimedRun.guarded(() -> TimedRun.twoOperand(DenseProduct::multiply));
    }

    // Each row held in a local, so that C2 proves every index in range
    // (j < cRow.length once bRow is as long) and checks nothing in the loop.
    // float arithmetic rounds the product before the sum; the JIT never fuses them.
    static void multiply(int n, float[][] a, float[][] b, float[][] c) {
        for (int i = 0; i < n; i++) {
            float[] aRow = a[i];
            float[] cRow = c[i];
            for (int k = 0; k < n; k++) {
                float x = aRow[k];
                float[] bRow = b[k];
                for (int j = 0; j < n; j++) cRow[j] = (bRow[j] * x) + cRow[j];
            }
        }
    }
}
