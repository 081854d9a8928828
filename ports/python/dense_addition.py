"""dense-addition: M3 = M1 + M2, element by element."""
from matrix_run import finish, read_two_operands, run, time_kernel


def add(a, b, c):
    # A double sum of two singles rounds once to the single sum when stored.
    for a_row, b_row, c_row in zip(a, b, c):
        for j in range(len(c_row)):
            c_row[j] = a_row[j] + b_row[j]
    return c


def main():
    n, a, b, c = read_two_operands()
    result, ms = time_kernel(lambda: add(a, b, c))
    finish(n, result, ms)


run(main)
