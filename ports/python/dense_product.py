"""dense-product: M3 = M1 * M2, with the i-k-j loops."""
from array import array

from matrix_run import finish, read_two_operands, run, time_kernel


def multiply(n, a, b, c):
    # A double product of two singles is exact; storing it in the one-element
    # single array rounds it, so the sum adds the single product, not the
    # exact one (which would be a fused multiply-add).
    rounded = array("f", [0.0])
    for i in range(n):
        row_i = i * n
        for k in range(n):
            x = a[row_i + k]
            row_k = k * n
            for j in range(n):
                rounded[0] = b[row_k + j] * x
                c[row_i + j] = rounded[0] + c[row_i + j]
    return c


def main():
    n, a, b, c = read_two_operands()
    result, ms = time_kernel(lambda: multiply(n, a, b, c))
    finish(n, result, ms)


run(main)
