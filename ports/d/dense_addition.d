/// dense-addition: M3 = M1 + M2.
import matrix_run;

void elementwiseAdd(const(float)[] a, const(float)[] b, float[] c) {
    c[] = a[] + b[];
}

int main() {
    return run({
        auto m = readTwoOperands();
        const ms = timeKernel({ elementwiseAdd(m.a.values, m.b.values, m.c); });
        finish(m.a.n, m.c, ms);
    });
}
