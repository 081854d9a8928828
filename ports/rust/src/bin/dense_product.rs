//! dense-product: M3 = M1 · M2 by the i-k-j loop.

use std::process::ExitCode;

use matrix_programs::run::{exit_code, finish, read_two_operands, time_kernel, Failure};

/// c += a · b over rows: for each a[i][k], row k of b scaled by it is added
/// to row i of c, every product rounded before its sum.
fn product_ikj(n: usize, a: &[f32], b: &[f32], c: &mut [f32]) {
    for (a_row, c_row) in a.chunks_exact(n).zip(c.chunks_exact_mut(n)) {
        for (&x, b_row) in a_row.iter().zip(b.chunks_exact(n)) {
            for (sum, &y) in c_row.iter_mut().zip(b_row) {
                *sum = (y * x) + *sum;
            }
        }
    }
}

fn run() -> Result<(), Failure> {
    let (a, b, mut c) = read_two_operands()?;
    let ((), ms) = time_kernel(|| product_ikj(a.n, &a.values, &b.values, &mut c));
    finish(a.n, &c, ms)
}

fn main() -> ExitCode {
    exit_code(run())
}
