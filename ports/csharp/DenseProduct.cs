// dense-product: M3 = M1 * M2, by the i-k-j loop.
static class DenseProduct
{
    static int Main()
    {
        return TimedRun.Guarded(() => TimedRun.TwoOperand(Multiply));
    }

    static void Multiply(int n, float[] a, float[] b, float[] c)
    {
        for (int i = 0; i < n; i++)
        {
            for (int k = 0; k < n; k++)
            {
                float x = a[i * n + k];
                int cRow = i * n, bRow = k * n;
                // Each cast rounds to single precision wherever the JIT
                // computes in double: the product before the sum, then the sum.
                for (int j = 0; j < n; j++)
                    c[cRow + j] = (float)((float)(b[bRow + j] * x) + c[cRow + j]);
            }
        }
    }
}
