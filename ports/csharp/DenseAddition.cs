// dense-addition: M3 = M1 + M2, element by element.
static class DenseAddition
{
    static int Main()
    {
        return TimedRun.Guarded(() => TimedRun.TwoOperand(Add));
    }

    static void Add(int n, float[][] a, float[][] b, float[][] c)
    {
        for (int i = 0; i < n; i++)
        {
            float[] aRow = a[i], bRow = b[i], cRow = c[i];
            // The cast rounds the sum to single precision wherever the JIT
            // computes in double.
            for (int j = 0; j < cRow.Length; j++) cRow[j] = (float)(aRow[j] + bRow[j]);
        }
    }
}
