"""gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
partial pivoting on the augmented matrix [T | I]."""
from array import array

from matrix_run import RunFailed, finish, read_matrix, run, time_kernel, zeros

# A pivot column whose largest magnitude is at most this is singular.
SINGULAR_THRESHOLD = array("f", [1e-12])[0]


def invert(n, matrix):
    """The inverse's rows, or None when the matrix is singular."""
    width = 2 * n
    rows = []
    for r in range(n):
        row = zeros(width)
        row[0:n] = matrix[r]
        row[n + r] = 1.0
        rows.append(row)
    # Stores round a double product to single: a row of them at a time,
    # then subtracted (as in dense_product.py).
    products = zeros(width)
    columns = range(width)

    for i in range(n):
        # Strictly greater: ties keep the upper row and a NaN never wins.
        best = abs(rows[i][i])
        pivot = i
        for r in range(i + 1, n):
            magnitude = abs(rows[r][i])
            if magnitude > best:
                best = magnitude
                pivot = r
        if best <= SINGULAR_THRESHOLD:  # a NaN best carries on
            return None
        if pivot != i:
            rows[i], rows[pivot] = rows[pivot], rows[i]

        pivot_row = rows[i]
        pivot_value = pivot_row[i]
        for c in range(width):
            pivot_row[c] = pivot_row[c] / pivot_value

        for r in range(n):
            if r == i:
                continue
            row = rows[r]
            factor = row[i]
            if factor == 0.0:  # also -0; a NaN factor is not zero
                continue
            for c in columns:
                products[c] = pivot_row[c] * factor
            for c in columns:
                row[c] = row[c] - products[c]

    return [row[n:] for row in rows]


def main():
    n, matrix = read_matrix("T.dat")
    inverse, ms = time_kernel(lambda: invert(n, matrix))
    if inverse is None:
        raise RunFailed
    finish(n, inverse, ms)


run(main)
