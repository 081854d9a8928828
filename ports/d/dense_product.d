/// dense-product: M3 = M1 * M2, in i-k-j order.
import matrix_run;

/// Adds a * b to c: for each a[i][k], row k of b scaled by it is added to
/// row i of c, as one array operation on the two rows (b's element times x,
/// plus c's: the loops' order of operands).
void productIkj(size_t n, const(float)[] a, const(float)[] b, float[] c) {
    foreach (i; 0 .. n) {
        float[] cRow = c[i * n .. i * n + n];
        foreach (k, x; a[i * n .. i * n + n]) {
            const(float)[] bRow = b[k * n .. k * n + n];
            cRow[] = bRow[] * x + cRow[];
        }
    }
}

int main() {
    return run({
        auto m = readTwoOperands();
        const ms = timeKernel({ productIkj(m.a.n, m.a.values, m.b.values, m.c); });
        finish(m.a.n, m.c, ms);
    });
}
