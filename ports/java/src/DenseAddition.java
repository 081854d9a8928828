/** dense-addition: M3 = M1 + M2, element by element. */
public final class DenseAddition {
    private DenseAddition() {}

    public static void main(String[] args) {
        TimedRun.guarded(() -> TimedRun.twoOperand(DenseAddition::add));
    }

    static void add(int n, float[] a, float[] b, float[] c) {
        for (int i = 0; i < c.length; i++) c[i] = a[i] + b[i];
    }
}
