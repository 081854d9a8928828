// dense-product: M3 = M1 * M2, by the i-k-j loop.
static class DenseProduct
{
    static int Main()
    {
        return TimedRun.Guarded(() => TimedRun.TwoOperand(Multiply));
    }

    static void Multiply(int n, float[][] a, float[][] b, float[][] c)
    {
        for (int i = 0; i < n; i++)
        {
            float[] aRow = a[i], cRow = c[i];
            for (int k = 0; k < n; k++)
            {
                float x = aRow[k];
                float[] bRow = b[k];
                // Each cast rounds to single precision wherever the JIT
                // computes in double: the product before the sum, then the sum.
                // The bound is cRow.Length, so the JIT drops cRow's checks.
                for (int j = 0; j < cRow.Length; j++)
                    cRow[j] = (float)((float)(bRow[j] * x) + cRow[j]);
            }
        }
    }
}
