// dense-addition: M3 = M1 + M2, element by element.
static class DenseAddition
{
    static int Main()
    {
        return TimedRun.Guarded(() => TimedRun.TwoOperand(Add));
    }

    static void Add(int n, float[] a, float[] b, float[] c)
    {
        // The cast rounds the sum to single precision wherever the JIT
        // computes in double.
        for (int i = 0; i < c.Length; i++) c[i] = (float)(a[i] + b[i]);
    }
}
