/** dense-addition: M3 = M1 + M2, element by element. */
public final class DenseAddition {
    private DenseAddition() {}

    public static void main(String[] args) {
        TimedRun.guarded(() -> TimedRun.twoOperand(DenseAddition::add));
    }

    static void add(int n, float[][] a, float[][] b, float[][] c) {
        for (int i = 0; i < n; i++) {
            float[] aRow = a[i];
            float[] bRow = b[i];
            float[] cRow = c[i];
            for (int j = 0; j < n; j++) cRow[j] = aRow[j] + bRow[j];
        }
    }
}
