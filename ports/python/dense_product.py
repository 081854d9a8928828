"""dense-product: M3 = M1 * M2, with the i-k-j loops."""
from matrix_run import finish, read_two_operands, run, time_kernel, zeros


def multiply(n, a, b, c):
    # A double product of two singles is exact; storing it in a single array
    # rounds it, so the sum adds the single product, not the exact one (which
    # would be a fused multiply-add). A row of products is rounded by one
    # loop, then added by another: cheaper than a round trip through a
    # one-element array for every product.
    products = zeros(n)
    columns = range(n)
    for a_row, c_row in zip(a, c):
        for x, b_row in zip(a_row, b):
            for j in columns:
                products[j] = b_row[j] * x
            for j in columns:
                c_row[j] = products[j] + c_row[j]
    return c


def main():
    n, a, b, c = read_two_operands()
    result, ms = time_kernel(lambda: multiply(n, a, b, c))
    finish(n, result, ms)


run(main)
